// The line reader every pass reads through: a buffered reader that delivers whole physical
// lines of any length, and lets a pass look at the lines that lie whole in its read buffer
// without copying them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/high_bytes.h"

namespace digweave {

constexpr std::size_t READ_CHUNK = std::size_t{512} * 1024;
constexpr char CTRL_Z = 26;

// Reads from a file descriptor, or from `memory` when fd is -1 (tests and fuzzers).
struct LineReader {
    int fd = -1;
    std::string_view memory;  // what is left of the text of a memory reader
    std::string_view memory_whole;
    std::unique_ptr<char[]> buffer;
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

inline void skip_bytes(LineReader& reader, std::size_t length) {
    reader.begin += length;
}

// Passes over the lines that lie whole in the read buffer and whose first byte (of the line
// as it lies there) is not marked in `first_bytes`, up to the first one that is or the first
// that does not lie there whole.
inline void skip_unmarked_lines(LineReader& reader, const std::array<bool, 256>& first_bytes) {
    const char* buffer = reader.buffer.get();
    while (reader.begin < reader.end &&
           !first_bytes[static_cast<unsigned char>(buffer[reader.begin])]) {
        const void* newline = std::memchr(buffer + reader.begin, '\n', reader.end - reader.begin);
        if (newline == nullptr) {
            return;
        }
        reader.begin = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer) + 1;
    }
}

// Passes over the lines that lie whole in the read buffer before `stop`, that end in a bare
// "\n" and whose first byte (the "\n" of an empty line) is not marked in `first_bytes`, up
// to the first that is not such a line; returns them as they lie there, one after another,
// and adds their number to `lines`.
inline std::string_view take_unmarked_lines(LineReader& reader,
                                            const std::array<bool, 256>& first_bytes,
                                            const char* stop, std::size_t& lines) {
    const char* buffer = reader.buffer.get();
    const char* start = buffer + reader.begin;
    const char* next = start;
    const char* end = std::min(stop, buffer + reader.end);
    while (next < end && !first_bytes[static_cast<unsigned char>(*next)]) {
        const void* found = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
        if (found == nullptr) {
            break;
        }
        const char* newline = static_cast<const char*>(found);
        if (newline > next && newline[-1] == '\r') {
            break;  // its line end is not written as it stands
        }
        next = newline + 1;
        ++lines;
    }
    reader.begin = static_cast<std::size_t>(next - buffer);
    return std::string_view(start, static_cast<std::size_t>(next - start));
}

// Where a text next occurs in what is left of the read buffer, so that the lines peeked
// there are searched once per occurrence of the text, not once per line.
struct BufferSearch {
    std::string_view text;       // not empty, and without "\n"
    const char* next = nullptr;  // the occurrence, or the buffer's end
    std::size_t fills = SIZE_MAX;
};

void find_next_in_buffer(BufferSearch& search, const LineReader& reader, const char* from);

// Where `search.text` next occurs at or after the reader's next unread byte; the buffer's
// end when it does not.
inline const char* next_in_buffer(BufferSearch& search, const LineReader& reader) {
    const char* from = reader.buffer.get() + reader.begin;
    if (search.fills != reader.fills || search.next < from) {
        find_next_in_buffer(search, reader, from);
    }
    return search.next;
}

// True when `search.text` occurs in `line`, a view that peek_line_text gave of the buffer.
inline bool peeked_line_has(BufferSearch& search, const LineReader& reader, std::string_view line) {
    if (search.fills != reader.fills || search.next < line.data()) {
        find_next_in_buffer(search, reader, line.data());
    }
    return search.next < line.data() + line.size();
}

// Lets the bytes handed out since the last fill go by `high_bytes`, then ends its scan there:
// the text it saw ends with them.
void end_byte_scan(LineReader& reader);

// Returns to the first byte and clears the end-of-file indicator; false when the input
// cannot be repositioned (a pipe), which is reported as a read error.
bool rewind_reader(LineReader& reader);

}  // namespace digweave
