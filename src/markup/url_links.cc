#include "markup/url_links.h"

#include <cstring>
#include <string_view>

#include "markup/link_writer.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

// The bytes a URL may hold behind its "://".
constexpr bool is_url_char(unsigned char c) {
    return is_letter_or_digit(c) || c == '/' || c == '.' || c == '@' || c == ':' || c == '-' ||
           c == '_' || c == '~' || c == '%';
}

// Position of the first "://" at or after `from`, or npos.
std::size_t find_separator(std::string_view text, std::size_t from) {
    while (from + 3 <= text.size()) {
        const void* found = std::memchr(text.data() + from, ':', text.size() - from - 2);
        if (found == nullptr) {
            break;
        }
        std::size_t colon = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (text[colon + 1] == '/' && text[colon + 2] == '/') {
            return colon;
        }
        from = colon + 1;
    }
    return std::string_view::npos;
}

}  // namespace

void link_urls(std::string& line, std::string& scratch) {
    std::string_view text = line;
    std::size_t separator = find_separator(text, 0);
    if (separator == std::string_view::npos) {
        return;
    }
    scratch.clear();
    std::size_t copied = 0;  // the bytes of `text` before it are in `scratch` already
    while (separator != std::string_view::npos) {
        // The scheme reaches back no further than the end of the link before it.
        std::size_t first = separator;
        while (first > copied && is_letter(static_cast<unsigned char>(text[first - 1]))) {
            --first;
        }
        std::size_t end = separator + 3;
        while (end < text.size() && is_url_char(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        append_link(scratch, text, copied, first, end, "");
        copied = end;
        separator = find_separator(text, end);
    }
    finish_rewrite(line, scratch, copied);
}

}  // namespace digweave
