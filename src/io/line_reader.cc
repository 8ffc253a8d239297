/*
 * Hands out a descriptor's bytes or a text view's as lines, through one page-aligned buffer that
 * is refilled only once it is used up. The open functions reset the reader and choose the source,
 * where a negative fd means memory. After that, read_line and fill_empty_buffer both draw on fill,
 * which keeps the file offset, the fill count and the end flags in step. Moving to another file
 * resets this state but keeps the buffer. Bytes already handed out must go to high_bytes before
 * their place in the buffer is reused, so the order of scan, reset and read matters.
 */
#include "io/line_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace digweave {

void open_reader(LineReader& reader, int fd, std::size_t capacity) {
    reader = LineReader{};
    reader.fd = fd;
    reader.buffer = allocate_page_buffer(capacity);
    reader.capacity = capacity;
}

void open_memory_reader(LineReader& reader, std::string_view text, std::size_t capacity) {
    reader = LineReader{};
    // A short text needs no more room than it has bytes.
    capacity = std::max<std::size_t>(1, std::min(capacity, text.size()));
    reader.memory = text;
    reader.memory_whole = text;
    reader.buffer = allocate_page_buffer(capacity);
    reader.capacity = capacity;
}

void open_reader_files(LineReader& reader, const std::vector<int>& fds, std::size_t capacity) {
    // With no descriptors the fd is -1 and the memory view is empty, so the first fill reports the
    // end.
    open_reader(reader, fds.empty() ? -1 : fds.front(), capacity);
    reader.file_fds = fds;
}

void open_memory_reader_files(LineReader& reader, const std::vector<std::string_view>& texts,
                              std::size_t capacity) {
    std::size_t longest = 0;
    for (std::string_view text : texts) {
        longest = std::max(longest, text.size());
    }
    open_memory_reader(reader, texts.empty() ? std::string_view() : texts.front(),
                       std::min(capacity, std::max<std::size_t>(1, longest)));
    reader.file_texts = texts;
}

namespace {

void scan_handed_out(LineReader& reader) {
    if (reader.high_bytes != nullptr && reader.begin > reader.scanned) {
        scan_high_bytes(*reader.high_bytes, std::string_view(reader.buffer.get() + reader.scanned,
                                                             reader.begin - reader.scanned));
    }
    reader.scanned = reader.begin;
}

// Refills an empty buffer; false at the end of the source or on a read error.
bool fill(LineReader& reader) {
    scan_handed_out(reader);
    // Must come before end is cleared and before pread uses offset: a first buffer of 524288 bytes
    // puts the next one at 524288.
    reader.offset += reader.end;
    reader.scanned = 0;
    reader.begin = 0;
    reader.end = 0;
    ++reader.fills;
    // Once the end or an error was seen, the source is not read again; a last line without "\n"
    // makes read_line come here a second time.
    if (reader.source_ended) {
        return false;
    }
    if (reader.fd < 0) {
        std::size_t n = std::min(reader.memory.size(), reader.capacity);
        // An empty view may have no storage at all, and memcpy takes no null pointer.
        if (n > 0) {
            std::memcpy(reader.buffer.get(), reader.memory.data(), n);
        }
        reader.memory.remove_prefix(n);
        reader.end = n;
        reader.source_ended = (n == 0);
        return n > 0;
    }
    for (;;) {
        ssize_t n = reader.positioned ? ::pread(reader.fd, reader.buffer.get(), reader.capacity,
                                                static_cast<off_t>(reader.offset))
                                      : ::read(reader.fd, reader.buffer.get(), reader.capacity);
        if (n > 0) {
            reader.end = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            reader.source_ended = true;
            return false;
        }
        if (errno != EINTR) {
            reader.failed = true;
            reader.error = errno;
            // Only source_ended is set here; read_line sets at_end when it sees the failure.
            reader.source_ended = true;
            return false;
        }
    }
}

}  // namespace

bool fill_empty_buffer(LineReader& reader) {
    if (reader.begin < reader.end) {
        return true;
    }
    return !reader.at_end && fill(reader);
}

bool read_line(LineReader& reader, std::string& line) {
    if (reader.at_end) {
        return false;
    }
    line.clear();
    for (;;) {
        // A line longer than the buffer is gathered piece by piece, one fill for each round.
        if (reader.begin == reader.end && !fill(reader)) {
            break;
        }
        const char* start = reader.buffer.get() + reader.begin;
        std::size_t available = reader.end - reader.begin;
        const void* newline = std::memchr(start, '\n', available);
        if (newline != nullptr) {
            std::size_t taken =
                static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
            line.append(start, taken);
            reader.begin += taken;
            std::size_t size = line.size();
            // Tested on the assembled line, not in the buffer, so a CR that ended one fill and the
            // LF that began the next are still joined: "ab\r\n" becomes "ab\n".
            if (size >= 2 && line[size - 2] == '\r') {
                line[size - 2] = '\n';
                line.pop_back();
            }
            return true;
        }
        line.append(start, available);
        reader.begin = reader.end;
    }
    // What was gathered of a line before the error is not delivered.
    if (reader.failed) {
        reader.at_end = true;
        return false;
    }
    // The line ends at the end of the file, so its last byte is the file's last byte.
    if (!line.empty() && line.back() == CTRL_Z) {
        line.pop_back();
    }
    // A Ctrl-Z alone after the last "\n" leaves nothing, so it counts as the end and not as an
    // empty line.
    if (line.empty()) {
        reader.at_end = true;
        return false;
    }
    return true;
}

void end_byte_scan(LineReader& reader) {
    scan_handed_out(reader);
    if (reader.high_bytes != nullptr) {
        end_high_bytes(*reader.high_bytes);
        // With the pointer cleared, a second call does nothing and later bytes are not scanned.
        reader.high_bytes = nullptr;
    }
}

namespace {

// To the start of file `file` of the reader's files.
bool start_file(LineReader& reader, std::size_t file) {
    reader.scanned = 0;
    reader.begin = 0;
    reader.end = 0;
    reader.offset = 0;
    reader.at_end = false;
    reader.source_ended = false;
    reader.file = file;
    // The buffer now holds another file's bytes: views found in it before are void.
    ++reader.fills;
    if (!reader.file_fds.empty()) {
        reader.fd = reader.file_fds[file];
    } else if (!reader.file_texts.empty()) {
        reader.memory_whole = reader.file_texts[file];
    }
    if (reader.fd < 0) {
        // fill trims `memory` from the front, so the full view is restored from memory_whole.
        reader.memory = reader.memory_whole;
        return true;
    }
    if (::lseek(reader.fd, 0, SEEK_SET) < 0) {
        reader.failed = true;
        reader.error = errno;
        reader.at_end = true;
        return false;
    }
    return true;
}

}  // namespace

bool rewind_reader(LineReader& reader) {
    return start_file(reader, 0);
}

bool next_file(LineReader& reader) {
    if (reader.failed || reader.file + 1 >= file_count(reader)) {
        return false;
    }
    scan_handed_out(reader);
    return start_file(reader, reader.file + 1);
}

std::uint64_t file_size(const LineReader& reader) {
    if (reader.fd < 0) {
        return reader.memory_whole.size();
    }
    struct stat info {};
    if (::fstat(reader.fd, &info) != 0 || info.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

void open_look_ahead(LineReader& ahead, const LineReader& reader, std::size_t at,
                     std::size_t capacity) {
    // A reader opened for the look-ahead before keeps its buffer.
    PageBuffer buffer = std::move(ahead.buffer);
    std::size_t room = ahead.capacity;
    ahead = LineReader{};
    if (buffer == nullptr || room < capacity) {
        buffer = allocate_page_buffer(capacity);
        room = capacity;
    }
    ahead.buffer = std::move(buffer);
    ahead.capacity = room;
    // `at` is an index into the buffer: with offset 524288 and `at` 100 the look-ahead starts at
    // byte 524388. For a memory reader it must not pass the end of the text, or substr throws.
    std::uint64_t position = reader.offset + at;
    if (reader.fd < 0) {
        ahead.memory = reader.memory_whole.substr(static_cast<std::size_t>(position));
        ahead.memory_whole = ahead.memory;
        return;
    }
    ahead.fd = reader.fd;
    ahead.positioned = true;
    // Since end is 0, the first fill adds nothing to this and pread starts exactly here.
    ahead.offset = position;
}

}  // namespace digweave
