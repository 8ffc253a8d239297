// The one buffered writer of the page. It takes two kinds of bytes: markup, the program's and
// the configuration's HTML, written as it stands; and text, the FAQ's own bytes, whose "&",
// "<" and ">" it writes as entities when the page is to show them as text (ESCAPE_TEXT).
// Write errors are remembered, not reported: the driver checks them once, when the page is
// complete.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "io/page_buffer.h"

namespace digweave {

constexpr std::size_t WRITE_CHUNK = std::size_t{512} * 1024;

// Writes to a file descriptor, or appends to `sink` when one is given (tests and fuzzers).
struct Writer {
    int fd = -1;
    std::string* sink = nullptr;
    PageBuffer buffer;
    std::size_t used = 0;
    bool failed = false;
    int error = 0;
    bool escape_text = false;  // text's "&", "<" and ">" become entities
    // Counts the lines whose text held "&", "<" or ">", escaped or not: the lines a browser reads
    // otherwise than the FAQ without ESCAPE_TEXT.
    bool count_markup = false;
    bool line_held_markup = false;  // the line in hand did
    std::size_t markup_lines = 0;
};

void open_writer(Writer& writer, int fd);
void open_string_writer(Writer& writer, std::string& sink);

// Hands the buffered bytes on; false once any write has failed.
bool flush_writer(Writer& writer);

void write_markup_slow(Writer& writer, std::string_view markup);

// HTML of the program's or the configuration's, as it stands.
inline void write_markup(Writer& writer, std::string_view markup) {
    if (markup.size() <= WRITE_CHUNK - writer.used) {
        // Not memcpy: an empty view may have a null data pointer (an absent replacement text).
        std::copy(markup.begin(), markup.end(), writer.buffer.get() + writer.used);
        writer.used += markup.size();
    } else {
        write_markup_slow(writer, markup);
    }
}

void write_text_with_markup(Writer& writer, std::string_view text);

// Text of the FAQ's.
inline void write_text(Writer& writer, std::string_view text) {
    if (writer.escape_text || writer.count_markup) {
        write_text_with_markup(writer, text);
    } else {
        write_markup(writer, text);
    }
}

// Lines of the FAQ's as they lay there, "\n" each: with `crlf`, some end in CR LF, which the
// page writes as "\n"; with `markup`, some hold "&", "<" or ">", which are text; without,
// they are written as they stand.
void write_run(Writer& writer, std::string_view lines, bool crlf, bool markup);

// Room for `size` bytes at the buffer's end, for a writer that fills it itself and then says
// where it stopped (used_up_to); null when the buffer has no such room left.
inline char* room_for(Writer& writer, std::size_t size) {
    return size <= WRITE_CHUNK - writer.used ? writer.buffer.get() + writer.used : nullptr;
}

inline void used_up_to(Writer& writer, const char* end) {
    writer.used = static_cast<std::size_t>(end - writer.buffer.get());
}

// The "\n" that ends a line of the page, and the count of the line it ends.
inline void end_line(Writer& writer) {
    if (writer.used == WRITE_CHUNK) {
        flush_writer(writer);
    }
    writer.buffer[writer.used++] = '\n';
    if (writer.line_held_markup) {
        writer.line_held_markup = false;
        ++writer.markup_lines;
    }
}

// A configured HTML line before or after a section, then "\n": written only when it is set.
inline void write_markup_line_if_set(Writer& writer, const std::optional<std::string>& markup) {
    if (markup) {
        write_markup(writer, *markup);
        write_markup(writer, "\n");
    }
}

}  // namespace digweave
