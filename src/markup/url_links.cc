#include "markup/url_links.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "text/line_tests.h"

namespace digweave {

namespace {

constexpr std::string_view SEPARATOR = "://";

// The bytes a URL may hold behind its "://", besides the letters and digits.
constexpr std::string_view URL_PUNCTUATION = "/.@:-_~%?#=&+,;()";

// Bytes that end a sentence or a clause rather than a URL, when the URL ends in them.
constexpr std::string_view TRAILING_PUNCTUATION = ".,;:?";

// A link to one of these schemes would run a script or show data in place of a page.
constexpr std::string_view REFUSED_SCHEMES[] = {"javascript", "vbscript", "data"};

constexpr std::array<bool, 256> url_chars() {
    std::array<bool, 256> chars{};
    for (std::size_t c = 0; c < chars.size(); ++c) {
        chars[c] = is_letter_or_digit(static_cast<unsigned char>(c));
    }
    for (char c : URL_PUNCTUATION) {
        chars[static_cast<unsigned char>(c)] = true;
    }
    return chars;
}

constexpr std::array<bool, 256> URL_CHARS = url_chars();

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

// Where the URL whose run of URL characters ends before `end` really ends: punctuation at
// its end belongs to the sentence, and so does a ")" that no "(" behind the separator opened.
// The separator always stays.
std::size_t url_end(std::string_view text, std::size_t separator, std::size_t end) {
    std::size_t rest = separator + SEPARATOR.size();
    bool counted = false;
    std::ptrdiff_t unopened = 0;  // the ")" behind the separator, less the "("
    while (end > rest) {
        char last = text[end - 1];
        if (std::any_of(TRAILING_PUNCTUATION.begin(), TRAILING_PUNCTUATION.end(),
                        [last](char c) { return c == last; })) {
            --end;
            continue;
        }
        if (last != ')') {
            break;
        }
        if (!counted) {
            std::string_view part = text.substr(rest, end - rest);
            unopened = std::count(part.begin(), part.end(), ')') -
                       std::count(part.begin(), part.end(), '(');
            counted = true;
        }
        if (unopened <= 0) {
            break;
        }
        --unopened;
        --end;
    }
    return end;
}

bool is_refused_scheme(std::string_view scheme) {
    return std::any_of(
        std::begin(REFUSED_SCHEMES), std::end(REFUSED_SCHEMES), [scheme](std::string_view refused) {
            return scheme.size() == refused.size() && has_prefix_nocase(scheme, refused);
        });
}

}  // namespace

void find_url_links(std::string_view text, const Links& mail_links, Links& links) {
    std::size_t separator = find_separator(text, 0);
    if (separator == std::string_view::npos) {
        return;
    }
    std::size_t next_mail = 0;    // the first mail link that ends after the separator
    std::size_t search_from = 0;  // the scheme reaches back no further
    while (separator != std::string_view::npos) {
        while (next_mail < mail_links.size() && mail_links[next_mail].end <= separator) {
            search_from = std::max(search_from, mail_links[next_mail].end);
            ++next_mail;
        }
        // No separator lies inside a mail address, so the next mail link begins behind it.
        std::size_t limit =
            next_mail < mail_links.size() ? mail_links[next_mail].begin : text.size();
        std::size_t first = separator;
        while (first > search_from && is_letter(static_cast<unsigned char>(text[first - 1]))) {
            --first;
        }
        std::size_t end = separator + SEPARATOR.size();
        while (end < limit && URL_CHARS[static_cast<unsigned char>(text[end])]) {
            ++end;
        }
        end = url_end(text, separator, end);
        if (!is_refused_scheme(text.substr(first, separator - first))) {
            links.push_back(Link{first, end, false});
        }
        search_from = end;
        separator = find_separator(text, end);
    }
}

}  // namespace digweave
