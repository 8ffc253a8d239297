// The line reader every pass reads through: a buffered reader that delivers whole physical
// lines of any length, and lets a pass look at the lines that lie whole in its read buffer
// without copying them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "io/page_buffer.h"
#include "text/high_bytes.h"

namespace digweave {

constexpr std::size_t READ_CHUNK = std::size_t{512} * 1024;
constexpr char CTRL_Z = 26;

// Reads from a file descriptor, or from `memory` when fd is -1 (tests and fuzzers); a FAQ of
// several files reads them one after the other (next_file).
struct LineReader {
    int fd = -1;
    std::string_view memory;  // what is left of the text of a memory reader
    std::string_view memory_whole;
    // A FAQ of several files: all of them, in order, and the one read now (fd or memory).
    std::vector<int> file_fds;
    std::vector<std::string_view> file_texts;
    std::size_t file = 0;
    std::uint64_t offset = 0;  // where the buffer's first byte stands in the file
    bool positioned = false;   // reads by pread() from `offset` on, leaving the file's own offset
    PageBuffer buffer;
    std::size_t capacity = 0;  // of `buffer`
    std::size_t begin = 0;     // next unread byte in buffer
    std::size_t end = 0;       // one past the last byte in buffer
    bool source_ended = false;
    bool at_end = false;  // the end-of-file indicator: set by a read that delivered nothing
    bool failed = false;  // a read error, as distinct from the end; at_end is set with it
    int error = 0;
    std::size_t fills = 0;  // buffers read so far: a position in the buffer is of one fill
    // When set, every byte that the reader hands out goes by it, once, in the buffer's order:
    // before the buffer is read again, and at end_byte_scan.
    HighBytes* high_bytes = nullptr;
    std::size_t scanned = 0;  // the bytes of the buffer before it have gone by high_bytes
};

void open_reader(LineReader& reader, int fd, std::size_t capacity = READ_CHUNK);
void open_memory_reader(LineReader& reader, std::string_view text,
                        std::size_t capacity = READ_CHUNK);
// Several files, read as one FAQ: the first now, each next one at next_file.
void open_reader_files(LineReader& reader, const std::vector<int>& fds,
                       std::size_t capacity = READ_CHUNK);
void open_memory_reader_files(LineReader& reader, const std::vector<std::string_view>& texts,
                              std::size_t capacity = READ_CHUNK);
// The reader keeps a view of the text: a temporary string would be gone before it is read.
template <typename Text, typename = std::enable_if_t<std::is_same_v<Text, std::string>>>
void open_memory_reader(LineReader& reader, Text&& text,
                        std::size_t capacity = READ_CHUNK) = delete;

// Stores the next line in `line`, with its "\n" when the file had one (CR LF is delivered as
// "\n"; a Ctrl-Z that is the file's last byte is not delivered). A last line without "\n" is
// delivered like any other. Returns false, and sets at_end, only when nothing was left; what
// `line` then holds is of no use.
bool read_line(LineReader& reader, std::string& line);

// Length of the next line, its "\n" included, when it lies whole in the read buffer; 0 when
// it does not (yet).
inline std::size_t buffered_line_length(const LineReader& reader) {
    if (reader.begin >= reader.end) {
        return 0;
    }
    const char* start = reader.buffer.get() + reader.begin;
    const void* newline = std::memchr(start, '\n', reader.end - reader.begin);
    if (newline == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
}

// The next line as read_line would deliver it, its line end ("\n" or CR LF) cut, when it lies
// whole in the read buffer: returns the bytes it takes there, for skip_bytes, or 0 when
// read_line must take it. The view lasts until the next read.
inline std::size_t peek_line_text(const LineReader& reader, std::string_view& text) {
    std::size_t length = buffered_line_length(reader);
    if (length != 0) {
        const char* start = reader.buffer.get() + reader.begin;
        std::size_t cut = (length >= 2 && start[length - 2] == '\r') ? 2 : 1;
        text = std::string_view(start, length - cut);
    }
    return length;
}

// Reads the next buffer when nothing is left in this one, so that its lines can be looked at
// where they lie; false at the end of the source.
bool fill_empty_buffer(LineReader& reader);

inline void skip_bytes(LineReader& reader, std::size_t length) {
    reader.begin += length;
}

// Lets the bytes handed out since the last fill go by `high_bytes`, then ends its scan there:
// the text it saw ends with them.
void end_byte_scan(LineReader& reader);

// Returns to the first byte (of the first file) and clears the end-of-file indicator; false
// when the input cannot be repositioned (a pipe), which is reported as a read error.
bool rewind_reader(LineReader& reader);

// How many files the reader reads: one, or those of open_reader_files.
inline std::size_t file_count(const LineReader& reader) {
    return std::max<std::size_t>({1, reader.file_fds.size(), reader.file_texts.size()});
}

// At the end of a file, goes on to the start of the next one, keeping the buffer; false when
// the file was the last (or cannot be read from its start, which is a read error).
bool next_file(LineReader& reader);

// Where the next unread byte stands in the file read now.
inline std::uint64_t read_position(const LineReader& reader) {
    return reader.offset + reader.begin;
}

// The size of the file read now (0 when it cannot be told).
std::uint64_t file_size(const LineReader& reader);

// A second reader of the same file from byte `at` of the read buffer on, which reads without
// moving the first: for a look at the lines ahead. A reader opened so before keeps its buffer.
void open_look_ahead(LineReader& ahead, const LineReader& reader, std::size_t at,
                     std::size_t capacity);

}  // namespace digweave
