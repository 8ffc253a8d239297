/*
 * Hands out lines from a descriptor, from a text copied chunk by chunk, or from a text used in
 * place, all through one LineReader. A reader without a buffer works in place; otherwise a
 * negative fd means memory and any other a descriptor. read_line serves a line put back first,
 * then the buffer, calling fill when that is used up. Rewinding and seeking drop the buffered and
 * put-back text, so that the next read starts afresh at the new offset.
 */
#include "driver/line_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace digweave {

// The capacity must be above 0: a read of no bytes would look like the end of the file.
void open_reader(LineReader& reader, int fd, std::size_t capacity) {
    reader = LineReader{};
    reader.fd = fd;
    // Not zeroed: room that is never written costs no memory.
    reader.buffer = std::unique_ptr<char[]>(new char[capacity]);
    reader.capacity = capacity;
    reader.data = reader.buffer.get();
}

void open_memory_reader(LineReader& reader, std::string_view text, std::size_t capacity) {
    reader = LineReader{};
    // This view shrinks as chunks are copied out, while memory_whole stays for rewinding. Neither
    // owns the text, which must outlive the reader.
    reader.memory = text;
    reader.memory_whole = text;
    reader.buffer = std::unique_ptr<char[]>(new char[capacity]);
    reader.capacity = capacity;
    reader.data = reader.buffer.get();
}

// The caller's text itself serves as one full buffer, so the source counts as ended from the start
// and fill never has to copy.
void open_text_reader(LineReader& reader, std::string_view text) {
    reader = LineReader{};
    reader.memory_whole = text;
    reader.data = text.data();
    reader.end = text.size();
    reader.source_ended = true;
    reader.fills = 1;
}

// Gives a second reader its own position on the same source, chosen by how `source` was opened.
void open_reader_at(LineReader& reader, const LineReader& source, std::uint64_t offset) {
    if (!source.buffer) {
        open_text_reader(reader, source.memory_whole);
    } else if (source.fd < 0) {
        open_memory_reader(reader, source.memory_whole, RANGE_READ_CHUNK);
    } else {
        open_reader(reader, source.fd, RANGE_READ_CHUNK);
        // Must be set before the seek: reads then use pread and leave the descriptor's shared
        // offset alone, which other readers may depend on.
        reader.positioned = true;
    }
    seek_reader(reader, offset);
}

// UINT64_MAX means that the size is unknown, as for a pipe or a failed fstat; it is no length to
// compute with.
std::uint64_t source_size(const LineReader& reader) {
    if (reader.fd < 0) {
        return reader.memory_whole.size();
    }
    struct stat info {};
    if (::fstat(reader.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

namespace {

// Refills an empty buffer; false at the end of the source or on a read error.
bool fill(LineReader& reader) {
    // buffer_offset is the source offset of the buffer's first byte, so the old length is added
    // before `end` is cleared: 4096 bytes read at 8192 put the next buffer at 12288.
    reader.buffer_offset += reader.end;
    reader.begin = 0;
    reader.end = 0;
    // Changes with the buffer's contents; find_next_in_buffer records it with the pointer it
    // finds.
    ++reader.fills;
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
        // pread takes its place from buffer_offset, already moved on above; read goes on from the
        // descriptor's own offset.
        ssize_t n = reader.positioned ? ::pread(reader.fd, reader.buffer.get(), reader.capacity,
                                                static_cast<off_t>(reader.buffer_offset))
                                      : ::read(reader.fd, reader.buffer.get(), reader.capacity);
        if (n > 0) {
            reader.end = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            reader.source_ended = true;
            return false;
        }
        // A read broken off by a signal is tried again. Other errors also end the source, and
        // `failed` is what tells them from a plain end.
        if (errno != EINTR) {
            reader.failed = true;
            reader.error = errno;
            reader.source_ended = true;
            return false;
        }
    }
}

}  // namespace

bool read_line(LineReader& reader, std::string& line) {
    // Comes before the at_end test, so that a line put back after the end was reached is still
    // returned.
    if (reader.has_pending) {
        std::swap(line, reader.pending);
        reader.has_pending = false;
        return true;
    }
    if (reader.at_end) {
        return false;
    }
    line.clear();
    for (;;) {
        // A line may span several buffers; its pieces are appended until a newline turns up or the
        // source ends.
        if (reader.begin == reader.end && !fill(reader)) {
            break;
        }
        const char* start = reader.data + reader.begin;
        std::size_t available = reader.end - reader.begin;
        const void* newline = std::memchr(start, '\n', available);
        if (newline != nullptr) {
            std::size_t taken =
                static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
            line.append(start, taken);
            reader.begin += taken;
            std::size_t size = line.size();
            // Tested on the assembled line, not the buffer, so a "\r" that ended one buffer and a
            // "\n" that began the next are still joined: "ab\r\n" becomes "ab\n".
            if (size >= 2 && line[size - 2] == '\r') {
                line[size - 2] = '\n';
                line.pop_back();
            }
            return true;
        }
        line.append(start, available);
        reader.begin = reader.end;
    }
    // After a read error the part of a line gathered so far is not returned as if it were whole.
    if (reader.failed) {
        reader.at_end = true;
        return false;
    }
    // The line ends at the end of the file, so its last byte is the file's last byte.
    if (!line.empty() && line.back() == CTRL_Z) {
        line.pop_back();
    }
    // Nothing is left when the file ended with a newline, or held just the CTRL_Z behind it, so no
    // extra empty line is returned.
    if (line.empty()) {
        reader.at_end = true;
        return false;
    }
    return true;
}

// `from` must lie within the buffer or at its end, and search.text must not be empty, as its first
// character is what memchr looks for.
void find_next_in_buffer(BufferSearch& search, const LineReader& reader, const char* from) {
    const char* end = reader.data + reader.end;
    search.fills = reader.fills;
    // The buffer's end stands for "none in this buffer".
    search.next = end;
    for (;;) {
        const void* found =
            std::memchr(from, search.text.front(), static_cast<std::size_t>(end - from));
        if (found == nullptr) {
            return;
        }
        const char* at = static_cast<const char*>(found);
        // With "http" sought and 2 bytes left, the place is returned unconfirmed, so `next` alone
        // does not prove a match. Testing the length first also keeps memcmp inside the buffer.
        auto rest = static_cast<std::size_t>(end - at);
        // Cut off by the buffer's end, it may still be one: the line there is not whole, and
        // so never peeked, anyway.
        if (rest < search.text.size() ||
            std::memcmp(at, search.text.data(), search.text.size()) == 0) {
            search.next = at;
            return;
        }
        // Moves on by one byte only, so overlapping starts are not missed: "aab" is found at index
        // 1 of "aaab".
        from = at + 1;
    }
}

// Rewinds first, which clears the put-back line and the end marks and restores the whole memory
// view that is cut below.
bool seek_reader(LineReader& reader, std::uint64_t offset) {
    if (!rewind_reader(reader)) {
        return false;
    }
    reader.buffer_offset = offset;
    if (!reader.buffer) {
        std::size_t skipped = std::min<std::size_t>(offset, reader.end);
        reader.begin = skipped;
        // The data still begins at the source's first byte, and the position is held in `begin`
        // alone. An offset past the end leaves the buffer used up.
        reader.buffer_offset = 0;
        return true;
    }
    if (reader.fd < 0) {
        reader.memory.remove_prefix(std::min<std::size_t>(offset, reader.memory.size()));
        return true;
    }
    // A positioned reader needs no system call: its next pread uses the buffer_offset set above.
    if (!reader.positioned && ::lseek(reader.fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        reader.failed = true;
        reader.error = errno;
        reader.at_end = true;
        return false;
    }
    return true;
}

// Leaves the reader's position as it was. True with `count` below `most` means that the source
// ended; on false, `count` tells how many bytes arrived before the error.
bool read_at(const LineReader& reader, std::uint64_t offset, char* dest, std::size_t most,
             std::size_t& count) {
    count = 0;
    if (reader.fd < 0) {
        std::string_view whole = reader.memory_whole;
        // At or past the end nothing is copied; the test also keeps the unsigned difference below
        // from wrapping.
        if (offset < whole.size()) {
            count = std::min(most, static_cast<std::size_t>(whole.size() - offset));
            std::memcpy(dest, whole.data() + offset, count);
        }
        return true;
    }
    while (count < most) {
        ssize_t n =
            ::pread(reader.fd, dest + count, most - count, static_cast<off_t>(offset + count));
        if (n > 0) {
            count += static_cast<std::size_t>(n);
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Holds one line: a second call before the next read_line would swap the first back out into
// `line`. The caller's text is swapped away, not copied.
void unread_line(LineReader& reader, std::string& line) {
    std::swap(reader.pending, line);
    reader.has_pending = true;
}

// Does not clear `failed`, so an earlier read error stays visible after the rewind.
bool rewind_reader(LineReader& reader) {
    reader.buffer_offset = 0;
    reader.begin = 0;
    reader.end = 0;
    reader.at_end = false;
    reader.source_ended = false;
    reader.has_pending = false;
    reader.pending.clear();
    // source_ended must be true here: fill would otherwise try to copy into a buffer that this
    // reader does not have.
    if (!reader.buffer) {
        reader.end = reader.memory_whole.size();
        reader.source_ended = true;
        return true;
    }
    if (reader.fd < 0) {
        reader.memory = reader.memory_whole;
        return true;
    }
    // Fails on a source that cannot seek, such as a pipe; at_end then makes read_line return
    // nothing more.
    if (!reader.positioned && ::lseek(reader.fd, 0, SEEK_SET) < 0) {
        reader.failed = true;
        reader.error = errno;
        reader.at_end = true;
        return false;
    }
    return true;
}

// Starts at index 1: the caller has to compare the first character and make sure that `line` is at
// least as long as `text`, as nothing here checks it.
bool has_prefix_nocase_rest(std::string_view line, std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (fold_lower(line[i]) != fold_lower(text[i])) {
            return false;
        }
    }
    return true;
}

// Works in place, one char at a time, so the length does not change.
void fold_to_upper(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), fold_upper);
}

}  // namespace digweave
