// Line input shared by every pass: a buffered reader that delivers whole physical lines,
// and the byte-level tests that recognise each block of a FAQ by the start of a line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace digweave {

constexpr std::size_t READ_CHUNK = std::size_t{512} * 1024;
// For readers of ranges of a file side by side: there are many of them.
constexpr std::size_t RANGE_READ_CHUNK = std::size_t{128} * 1024;
constexpr char CTRL_Z = 26;

// Reads from a file descriptor, or from `memory` when fd is -1 (tests and fuzzers), or from
// a text in place (the body's chunks).
struct LineReader {
    int fd = -1;
    std::string_view memory;  // what is left of the text of a memory reader
    std::string_view memory_whole;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;         // of `buffer`
    const char* data = nullptr;       // the read buffer: `buffer`, or the text read in place
    bool positioned = false;          // reads at buffer_offset, leaving the file offset alone
    std::uint64_t buffer_offset = 0;  // where the buffer's first byte lies in the source
    std::size_t begin = 0;            // next unread byte in buffer
    std::size_t end = 0;              // one past the last byte in buffer
    bool source_ended = false;
    bool at_end = false;  // the end-of-file indicator: set by a read that delivered nothing
    bool failed = false;  // a read error, as distinct from the end; at_end is set with it
    int error = 0;
    std::string pending;  // a line handed back by unread_line
    bool has_pending = false;
    std::size_t fills = 0;  // buffers read so far: a position in the buffer is of one fill
};

void open_reader(LineReader& reader, int fd, std::size_t capacity = READ_CHUNK);
void open_memory_reader(LineReader& reader, std::string_view text,
                        std::size_t capacity = READ_CHUNK);
// The text is the read buffer, one fill; nothing is copied or allocated.
void open_text_reader(LineReader& reader, std::string_view text);
// Reads what `source` reads, from `offset` on, on its own, RANGE_READ_CHUNK at a time:
// threads may read one file at once.
void open_reader_at(LineReader& reader, const LineReader& source, std::uint64_t offset);

// The source's size as it is now, or UINT64_MAX when it has none.
std::uint64_t source_size(const LineReader& reader);

// Stores the next line in `line`, with its "\n" when the file had one (CR LF is delivered as
// "\n"; a Ctrl-Z that is the file's last byte is not delivered). A last line without "\n" is
// delivered like any other. Returns false, and sets at_end, only when nothing was left; what
// `line` then holds is of no use.
bool read_line(LineReader& reader, std::string& line);

// Length of the next line, its "\n" included, when it lies whole in the read buffer; 0 when
// it does not (yet), or when a line handed back comes first.
inline std::size_t buffered_line_length(const LineReader& reader) {
    if (reader.has_pending || reader.begin >= reader.end) {
        return 0;
    }
    const char* start = reader.data + reader.begin;
    const void* newline = std::memchr(start, '\n', reader.end - reader.begin);
    if (newline == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
}

// The next line as read_line would deliver it, its line end ("\n" or CR LF) cut, when it lies
// whole in the read buffer: returns the bytes it takes there, for skip_bytes, or 0 when
// read_line must take it.
inline std::size_t peek_line_text(const LineReader& reader, std::string_view& text) {
    std::size_t length = buffered_line_length(reader);
    if (length != 0) {
        const char* start = reader.data + reader.begin;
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
// that does not lie there whole. Nothing is passed over while a line handed back waits.
inline void skip_unmarked_lines(LineReader& reader, const std::array<bool, 256>& first_bytes) {
    if (reader.has_pending) {
        return;
    }
    const char* buffer = reader.data;
    while (reader.begin < reader.end &&
           !first_bytes[static_cast<unsigned char>(buffer[reader.begin])]) {
        const void* newline = std::memchr(buffer + reader.begin, '\n', reader.end - reader.begin);
        if (newline == nullptr) {
            return;
        }
        reader.begin = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer) + 1;
    }
}

// Where a text next occurs in what is left of the read buffer, so that the lines peeked
// there are searched once per occurrence of the text, not once per line.
struct BufferSearch {
    std::string_view text;       // not empty, and without "\n"
    const char* next = nullptr;  // the occurrence, or the buffer's end
    std::size_t fills = SIZE_MAX;
};

void find_next_in_buffer(BufferSearch& search, const LineReader& reader, const char* from);

// True when `search.text` occurs in `line`, a view that peek_line_text gave of the buffer.
inline bool peeked_line_has(BufferSearch& search, const LineReader& reader, std::string_view line) {
    if (search.fills != reader.fills || search.next < line.data()) {
        find_next_in_buffer(search, reader, line.data());
    }
    return search.next < line.data() + line.size();
}

// Where the next line read_line would deliver begins in the source; with a line handed
// back, where the line after it begins.
inline std::uint64_t next_offset(const LineReader& reader) {
    return reader.buffer_offset + reader.begin;
}

// Moves to `offset` in the source with nothing buffered and nothing handed back; false
// when the source cannot be repositioned.
bool seek_reader(LineReader& reader, std::uint64_t offset);

// Reads up to `most` bytes of the source from `offset` on, as they stand, into `dest`, and
// leaves the reader as it was (threads may read at once): `count` is short only at the end.
// False on a read error.
bool read_at(const LineReader& reader, std::uint64_t offset, char* dest, std::size_t most,
             std::size_t& count);

// Hands `line` back so that the next read_line delivers it again (one line of look-ahead).
void unread_line(LineReader& reader, std::string& line);

// Returns to the first byte and clears the end-of-file indicator; false when the input
// cannot be repositioned (a pipe), which is reported as a read error.
bool rewind_reader(LineReader& reader);

// ASCII only: bytes of 128 and above belong to no class and are never folded.
constexpr bool is_white_space(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
constexpr bool is_letter(unsigned char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_letter_or_digit(unsigned char c) {
    return is_letter(c) || is_digit(c);
}
constexpr char fold_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char fold_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

inline void strip_newline(std::string& line) {
    if (!line.empty() && line.back() == '\n') {
        line.resize(line.size() - 1);  // cheaper than pop_back, which erases
    }
}

// Both prefix tests look at the first byte before anything else: most lines fail there.
inline bool has_prefix_exact(std::string_view line, std::string_view prefix) {
    if (prefix.empty()) {
        return true;
    }
    return line.size() >= prefix.size() && line[0] == prefix[0] &&
           std::memcmp(line.data(), prefix.data(), prefix.size()) == 0;
}

// has_prefix_nocase past the first byte; `line` is at least as long as `text`.
bool has_prefix_nocase_rest(std::string_view line, std::string_view text);

// True when `line` begins with `text`, ASCII letter case aside.
inline bool has_prefix_nocase(std::string_view line, std::string_view text) {
    if (text.empty()) {
        return true;
    }
    return line.size() >= text.size() && fold_lower(line[0]) == fold_lower(text[0]) &&
           has_prefix_nocase_rest(line, text);
}

inline bool has_colon(std::string_view line) {
    return line.find(':') != std::string_view::npos;
}

// First position at or after `pos` whose byte is not white space (line.size() if none).
inline std::size_t skip_white_space(std::string_view line, std::size_t pos) {
    while (pos < line.size() && is_white_space(static_cast<unsigned char>(line[pos]))) {
        ++pos;
    }
    return pos;
}

void fold_to_upper(std::string& text);

}  // namespace digweave
