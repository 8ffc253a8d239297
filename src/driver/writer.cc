/*
 * Collects output in a buffer and passes it on in large pieces, to a file descriptor or, when a
 * sink is set, to the end of a string. Order is kept because buffered bytes go out before or
 * together with text that bypasses the buffer. The first failed write is remembered with its errno
 * and later output is discarded, so callers learn of it from flush_writer.
 */
#include "driver/writer.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace digweave {

void open_writer(Writer& writer, int fd) {
    writer = Writer{};
    writer.fd = fd;
    // Not zeroed: room that is never written costs no memory.
    writer.buffer = std::unique_ptr<char[]>(new char[WRITE_CHUNK]);
}

// The sink is kept by address, so it must outlive the writer's use; what it already holds stays in
// front.
void open_string_writer(Writer& writer, std::string& sink) {
    writer = Writer{};
    writer.sink = &sink;
    writer.buffer = std::unique_ptr<char[]>(new char[WRITE_CHUNK]);
}

namespace {

// Writes all of `vectors`, which it moves along as the system takes them.
void write_vectors(Writer& writer, iovec* vectors, std::size_t count) {
    while (count > 0 && !writer.failed) {
        ssize_t n = ::writev(writer.fd, vectors, static_cast<int>(count));
        if (n < 0) {
            if (errno == EINTR) {
                // A signal came before any byte was taken, so the same vectors are tried again.
                continue;
            }
            writer.failed = true;
            writer.error = errno;
            return;
        }
        auto left = static_cast<std::size_t>(n);
        writer.handed_over += left;
        if (writer.published != nullptr) {
            // Stored only after the system took the bytes, so the count never runs ahead of the
            // file.
            writer.published->store(writer.handed_over, std::memory_order_release);
        }
        // A write may stop anywhere: if 120 bytes of vectors of 100 and 50 are taken, the first is
        // passed over and the second resumes at its byte 20 with 30 left.
        while (count > 0 && left >= vectors->iov_len) {
            left -= vectors->iov_len;
            ++vectors;
            --count;
        }
        if (count > 0) {
            vectors->iov_base = static_cast<char*>(vectors->iov_base) + left;
            vectors->iov_len -= left;
        }
    }
}

void write_all(Writer& writer, const char* data, std::size_t size) {
    if (writer.failed) {
        return;
    }
    if (writer.sink != nullptr) {
        writer.sink->append(data, size);
        return;
    }
    iovec vector{const_cast<char*>(data), size};
    // Empty data gives no vector, so flushing an empty buffer makes no system call.
    write_vectors(writer, &vector, size > 0 ? 1 : 0);
}

}  // namespace

bool flush_writer(Writer& writer) {
    write_all(writer, writer.buffer.get(), writer.used);
    writer.used = 0;
    return !writer.failed;
}

void write_blocks(Writer& writer, const std::string_view* blocks, std::size_t count) {
    // Below this a copy costs less than a write of its own.
    constexpr std::size_t COPIED_BYTES = std::size_t{16} * 1024;
    // Blocks handed to the system at once; well below any system's limit.
    constexpr std::size_t GATHERED = 16;
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        total += blocks[i].size();
    }
    if (total <= COPIED_BYTES || writer.sink != nullptr || writer.failed) {
        for (std::size_t i = 0; i < count; ++i) {
            write_text(writer, blocks[i]);
        }
        return;
    }
    // The buffered bytes go first, in the same call.
    iovec vectors[GATHERED];
    std::size_t used = 0;
    if (writer.used > 0) {
        vectors[used++] = iovec{writer.buffer.get(), writer.used};
        // The vector keeps the length; the buffer must not be refilled before write_vectors
        // returns.
        writer.used = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (blocks[i].empty()) {
            continue;
        }
        vectors[used++] = iovec{const_cast<char*>(blocks[i].data()), blocks[i].size()};
        // Sent as soon as the array is full, so the next index stays in range: 41 vectors go out
        // as 16, 16 and 9.
        if (used == GATHERED) {
            write_vectors(writer, vectors, used);
            used = 0;
        }
    }
    write_vectors(writer, vectors, used);
}

void write_text_slow(Writer& writer, std::string_view text) {
    flush_writer(writer);
    // Strictly shorter text fits the emptied buffer and leaves room in it.
    if (text.size() < WRITE_CHUNK) {
        std::memcpy(writer.buffer.get(), text.data(), text.size());
        writer.used = text.size();
    } else {
        write_all(writer, text.data(), text.size());
    }
}

}  // namespace digweave
