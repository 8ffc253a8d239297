// The one buffered writer of the page. Write errors are remembered, not reported: the
// driver checks them once, when the page is complete.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace digweave {

constexpr std::size_t WRITE_CHUNK = std::size_t{512} * 1024;

// Writes to a file descriptor, or appends to `sink` when one is given (tests and fuzzers).
struct Writer {
    int fd = -1;
    std::string* sink = nullptr;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    bool failed = false;
    int error = 0;
};

void open_writer(Writer& writer, int fd);
void open_string_writer(Writer& writer, std::string& sink);

// Hands the buffered bytes on; false once any write has failed.
bool flush_writer(Writer& writer);

void write_text_slow(Writer& writer, std::string_view text);

inline void write_text(Writer& writer, std::string_view text) {
    if (text.size() <= WRITE_CHUNK - writer.used) {
        // Not memcpy: an empty view may have a null data pointer (an absent replacement text).
        std::copy(text.begin(), text.end(), writer.buffer.get() + writer.used);
        writer.used += text.size();
    } else {
        write_text_slow(writer, text);
    }
}

inline void write_char(Writer& writer, char c) {
    if (writer.used == WRITE_CHUNK) {
        flush_writer(writer);
    }
    writer.buffer[writer.used++] = c;
}

// The text, then "\n": how every copied line and every wrapper line is written.
inline void write_line(Writer& writer, std::string_view text) {
    write_text(writer, text);
    write_char(writer, '\n');
}

// A configured HTML line before or after a section: written only when it is set.
inline void write_line_if_set(Writer& writer, const std::optional<std::string>& text) {
    if (text) {
        write_line(writer, *text);
    }
}

}  // namespace digweave
