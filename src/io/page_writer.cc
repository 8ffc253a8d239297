/*
 * Gathers page bytes in one fixed buffer and passes them to a descriptor or a string. The inline
 * writers come here when the buffer lacks room, and a last flush_writer is needed because
 * destroying a Writer writes nothing.
 */
#include "io/page_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace digweave {

void open_writer(Writer& writer, int fd) {
    writer = Writer{};
    writer.fd = fd;
    // Not zeroed: room that is never written costs no memory.
    writer.buffer = std::unique_ptr<char[]>(new char[WRITE_CHUNK]);
}

void open_string_writer(Writer& writer, std::string& sink) {
    writer = Writer{};
    writer.sink = &sink;
    writer.buffer = std::unique_ptr<char[]>(new char[WRITE_CHUNK]);
}

namespace {

void write_all(Writer& writer, const char* data, std::size_t size) {
    // After one failure later bytes are dropped, so the first errno is kept.
    if (writer.failed) {
        return;
    }
    if (writer.sink != nullptr) {
        writer.sink->append(data, size);
        return;
    }
    // A write may take only part of the bytes; the loop sends the rest.
    while (size > 0) {
        ssize_t n = ::write(writer.fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            writer.failed = true;
            writer.error = errno;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

bool flush_writer(Writer& writer) {
    write_all(writer, writer.buffer.get(), writer.used);
    // Reset even after a failure, so write_char still has room.
    writer.used = 0;
    return !writer.failed;
}

void write_text_slow(Writer& writer, std::string_view text) {
    flush_writer(writer);
    // From write_text the text is never empty here, having exceeded the free room.
    if (text.size() < WRITE_CHUNK) {
        std::memcpy(writer.buffer.get(), text.data(), text.size());
        writer.used = text.size();
    } else {
        write_all(writer, text.data(), text.size());
    }
}

}  // namespace digweave
