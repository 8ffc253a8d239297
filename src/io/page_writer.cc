#include "io/page_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace digweave {

void open_writer(Writer& writer, int fd) {
    writer = Writer{};
    writer.fd = fd;
    writer.buffer = allocate_page_buffer(WRITE_CHUNK);
}

void open_string_writer(Writer& writer, std::string& sink) {
    writer = Writer{};
    writer.sink = &sink;
    writer.buffer = allocate_page_buffer(WRITE_CHUNK);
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

constexpr char MARKUP_BYTES[] = {'&', '<', '>'};
constexpr std::string_view ENTITIES[] = {"&amp;", "&lt;", "&gt;"};
constexpr std::size_t KINDS = 3;

const char* find_byte(const char* from, const char* end, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found == nullptr ? end : static_cast<const char*>(found);
}

}  // namespace

bool flush_writer(Writer& writer) {
    write_all(writer, writer.buffer.get(), writer.used);
    // Reset even after a failure, so write_char still has room.
    writer.used = 0;
    return !writer.failed;
}

void write_markup_slow(Writer& writer, std::string_view markup) {
    flush_writer(writer);
    if (markup.size() < WRITE_CHUNK) {
        std::memcpy(writer.buffer.get(), markup.data(), markup.size());
        writer.used = markup.size();
    } else {
        write_all(writer, markup.data(), markup.size());
    }
}

namespace {

// Writes `text` with its "&", "<" and ">" as entities under ESCAPE_TEXT, noting a line that
// holds one for the count, and with `crlf` each CR of a CR LF left out. The next of each byte
// is found by memchr: text holds few of them, and most of it goes to the page in one copy.
void write_scanned(Writer& writer, std::string_view text, bool crlf) {
    if (text.empty()) {
        return;  // and its data may be no pointer memchr takes
    }
    constexpr std::size_t CR = KINDS;  // the fourth byte looked for
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* next[KINDS + 1];
    for (std::size_t k = 0; k < KINDS; ++k) {
        next[k] = find_byte(begin, end, MARKUP_BYTES[k]);
    }
    next[CR] = crlf ? find_byte(begin, end, '\r') : end;
    const char* written = begin;
    for (;;) {
        std::size_t first = 0;
        for (std::size_t k = 1; k <= CR; ++k) {
            if (next[k] < next[first]) {
                first = k;
            }
        }
        const char* at = next[first];
        if (at == end) {
            break;
        }
        if (first == CR) {
            if (at + 1 < end && at[1] == '\n') {
                write_markup(writer,
                             std::string_view(written, static_cast<std::size_t>(at - written)));
                written = at + 1;
            }
            next[CR] = find_byte(at + 1, end, '\r');
            continue;
        }
        writer.line_held_markup = writer.count_markup;
        if (writer.escape_text) {
            write_markup(writer, std::string_view(written, static_cast<std::size_t>(at - written)));
            write_markup(writer, ENTITIES[first]);
            written = at + 1;
        }
        next[first] = find_byte(at + 1, end, MARKUP_BYTES[first]);
    }
    write_markup(writer, std::string_view(written, static_cast<std::size_t>(end - written)));
}

}  // namespace

// Below this many bytes, a look at each byte costs less than the searches' setting out.
constexpr std::size_t SHORT_TEXT = 32;

void write_text_with_markup(Writer& writer, std::string_view text) {
    if (text.size() >= SHORT_TEXT) {
        write_scanned(writer, text, false);
        return;
    }
    std::size_t written = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '&' && c != '<' && c != '>') {
            continue;
        }
        writer.line_held_markup = writer.count_markup;
        if (!writer.escape_text) {
            break;  // only counted: the bytes stand as they are
        }
        write_markup(writer, text.substr(written, i - written));
        write_markup(writer, ENTITIES[c == '&' ? 0 : c == '<' ? 1 : 2]);
        written = i + 1;
    }
    write_markup(writer, text.substr(written));
}

void write_run(Writer& writer, std::string_view lines, bool crlf, bool markup) {
    if (markup && (writer.escape_text || writer.count_markup)) {
        write_scanned(writer, lines, crlf);
        return;
    }
    if (!crlf) {
        write_markup(writer, lines);
        return;
    }
    for (std::size_t end = lines.find("\r\n"); end != std::string_view::npos;
         end = lines.find("\r\n")) {
        write_markup(writer, lines.substr(0, end));
        lines.remove_prefix(end + 1);
    }
    write_markup(writer, lines);
}

}  // namespace digweave
