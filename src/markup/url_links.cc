#include "markup/url_links.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "text/line_tests.h"

namespace digweave {

namespace {

constexpr std::string_view SEPARATOR = "://";

// The bytes a URL may hold behind its "://", besides the letters and digits; its host, up to
// the first "/", "?" or "#", may hold "[" and "]" too (http://[::1]/).
constexpr std::string_view URL_PUNCTUATION = "/.@:-_~%?#=&+,;()*!$";
constexpr std::string_view HOST_END = "/?#";

// Bytes that end a sentence or a clause rather than a URL, when the URL ends in them.
constexpr std::string_view TRAILING_PUNCTUATION = ".,;:?!";

// A link to one of these schemes would run a script or show data in place of a page.
constexpr std::string_view REFUSED_SCHEMES[] = {"javascript", "vbscript", "data"};

constexpr std::array<bool, 256> URL_CHARS = letters_digits_and(URL_PUNCTUATION);

// The bytes of a host: the URL characters but those that end it, and "[" and "]".
constexpr std::array<bool, 256> host_chars() {
    std::array<bool, 256> chars = URL_CHARS;
    for (char c : HOST_END) {
        chars[static_cast<unsigned char>(c)] = false;
    }
    chars['['] = true;
    chars[']'] = true;
    return chars;
}

constexpr std::array<bool, 256> HOST_CHARS = host_chars();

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

// Where the run of URL characters that begins at `rest`, behind the separator, ends: at
// `limit` at the latest.
std::size_t url_run_end(std::string_view text, std::size_t rest, std::size_t limit) {
    const char* next = text.data() + rest;
    const char* end = text.data() + limit;
    while (next < end && HOST_CHARS[static_cast<unsigned char>(*next)]) {
        ++next;
    }
    while (next < end && URL_CHARS[static_cast<unsigned char>(*next)]) {
        ++next;
    }
    return static_cast<std::size_t>(next - text.data());
}

// The closers that a URL takes only where the part behind its separator opened them.
struct Brackets {
    char open;
    char close;
};
constexpr Brackets CLOSERS[] = {{'(', ')'}, {'[', ']'}};

// What a byte at a URL's end may be instead of its last: 1 the sentence's punctuation, 2 a
// closer of the sentence's, 0 neither.
constexpr unsigned char SENTENCE_PUNCTUATION = 1;
constexpr unsigned char CLOSER = 2;

constexpr std::array<unsigned char, 256> sentence_ends() {
    std::array<unsigned char, 256> ends{};
    for (char c : TRAILING_PUNCTUATION) {
        ends[static_cast<unsigned char>(c)] = SENTENCE_PUNCTUATION;
    }
    for (Brackets b : CLOSERS) {
        ends[static_cast<unsigned char>(b.close)] = CLOSER;
    }
    return ends;
}

constexpr std::array<unsigned char, 256> SENTENCE_ENDS = sentence_ends();

// url_end from a closer at `end` - 1 on: a ")" or "]" that no "(" or "[" behind the
// separator opened belongs to the sentence, and the punctuation in front of it too.
std::size_t url_end_at_closer(std::string_view text, std::size_t rest, std::size_t end) {
    // By closer, once counted: those behind the separator, less their openers.
    std::ptrdiff_t unopened[std::size(CLOSERS)] = {};
    bool counted[std::size(CLOSERS)] = {};
    while (end > rest) {
        char last = text[end - 1];
        unsigned char what = SENTENCE_ENDS[static_cast<unsigned char>(last)];
        if (what == SENTENCE_PUNCTUATION) {
            --end;
            continue;
        }
        if (what != CLOSER) {
            break;
        }
        std::size_t kind = 0;
        while (CLOSERS[kind].close != last) {
            ++kind;
        }
        if (!counted[kind]) {
            std::string_view part = text.substr(rest, end - rest);
            unopened[kind] = std::count(part.begin(), part.end(), CLOSERS[kind].close) -
                             std::count(part.begin(), part.end(), CLOSERS[kind].open);
            counted[kind] = true;
        }
        if (unopened[kind] <= 0) {
            break;
        }
        --unopened[kind];
        --end;
    }
    return end;
}

// Where the URL whose run of URL characters ends before `end` really ends: punctuation at
// its end belongs to the sentence, and so does a ")" or "]" that no "(" or "[" behind the
// separator opened. The separator always stays.
std::size_t url_end(std::string_view text, std::size_t separator, std::size_t end) {
    std::size_t rest = separator + SEPARATOR.size();
    while (end > rest) {
        unsigned char what = SENTENCE_ENDS[static_cast<unsigned char>(text[end - 1])];
        if (what != SENTENCE_PUNCTUATION) {
            return what == CLOSER ? url_end_at_closer(text, rest, end) : end;
        }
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
        std::size_t end =
            url_end(text, separator, url_run_end(text, separator + SEPARATOR.size(), limit));
        if (!is_refused_scheme(text.substr(first, separator - first))) {
            links.push_back(Link{first, end, false});
        }
        search_from = end;
        separator = find_separator(text, end);
    }
}

}  // namespace digweave
