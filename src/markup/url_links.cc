#include "markup/url_links.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "markup/link_writer.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

constexpr std::string_view SEPARATOR = "://";

// The bytes a URL may hold behind its "://", besides the letters and digits; its host, up to
// the first "/", "?" or "#", may hold "[" and "]" too (http://[::1]/).
constexpr std::string_view URL_PUNCTUATION = "/.@:-_~%?#=&+,;()*!$";

// Bytes that end a sentence or a clause rather than a URL, when the URL ends in them.
constexpr std::string_view TRAILING_PUNCTUATION = ".,;:?!";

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

// Where the run of URL characters that begins at `rest`, behind the separator, ends.
std::size_t url_run_end(std::string_view text, std::size_t rest) {
    std::size_t end = rest;
    for (; end < text.size(); ++end) {
        auto c = static_cast<unsigned char>(text[end]);
        if (c == '/' || c == '?' || c == '#') {
            break;  // the end of the host
        }
        if (!URL_CHARS[c] && c != '[' && c != ']') {
            return end;
        }
    }
    while (end < text.size() && URL_CHARS[static_cast<unsigned char>(text[end])]) {
        ++end;
    }
    return end;
}

// The closers that a URL takes only where the part behind its separator opened them.
struct Brackets {
    char open;
    char close;
};
constexpr Brackets CLOSERS[] = {{'(', ')'}, {'[', ']'}};

// Where the URL whose run of URL characters ends before `end` really ends: punctuation at
// its end belongs to the sentence, and so does a ")" or "]" that no "(" or "[" behind the
// separator opened. The separator always stays.
std::size_t url_end(std::string_view text, std::size_t separator, std::size_t end) {
    std::size_t rest = separator + SEPARATOR.size();
    std::ptrdiff_t unopened[std::size(CLOSERS)] = {};  // the closers behind the separator,
    bool counted = false;                              // less their openers
    while (end > rest) {
        char last = text[end - 1];
        if (std::any_of(TRAILING_PUNCTUATION.begin(), TRAILING_PUNCTUATION.end(),
                        [last](char c) { return c == last; })) {
            --end;
            continue;
        }
        const Brackets* closer = std::find_if(std::begin(CLOSERS), std::end(CLOSERS),
                                              [last](Brackets b) { return b.close == last; });
        if (closer == std::end(CLOSERS)) {
            break;
        }
        if (!counted) {
            std::string_view part = text.substr(rest, end - rest);
            for (std::size_t k = 0; k < std::size(CLOSERS); ++k) {
                unopened[k] = std::count(part.begin(), part.end(), CLOSERS[k].close) -
                              std::count(part.begin(), part.end(), CLOSERS[k].open);
            }
            counted = true;
        }
        std::ptrdiff_t& left = unopened[closer - std::begin(CLOSERS)];
        if (left <= 0) {
            break;
        }
        --left;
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

// Finds the URL links of `text` and emits it with them through `rewrite`, up to its last link.
void find_url_links(LinkRewrite& rewrite, std::string_view text) {
    std::size_t separator = find_separator(text, 0);
    if (separator == std::string_view::npos) {
        return;
    }
    std::size_t search_from = 0;  // the scheme reaches back no further
    while (separator != std::string_view::npos) {
        std::size_t first = separator;
        while (first > search_from && is_letter(static_cast<unsigned char>(text[first - 1]))) {
            --first;
        }
        std::size_t end = url_end(text, separator, url_run_end(text, separator + SEPARATOR.size()));
        if (!is_refused_scheme(text.substr(first, separator - first))) {
            append_link(rewrite, text, first, end, "");
        }
        search_from = end;
        separator = find_separator(text, end);
    }
}

}  // namespace

void link_urls(std::string& line, std::string& scratch, LineOrigin* origin) {
    LinkRewrite rewrite{&scratch, nullptr, origin};
    find_url_links(rewrite, line);
    finish_rewrite(line, rewrite);
}

void write_url_linked_line(Writer& out, std::string_view line) {
    LinkRewrite rewrite{nullptr, &out, nullptr};
    find_url_links(rewrite, line);
    finish_page_line(line, rewrite);
}

}  // namespace digweave
