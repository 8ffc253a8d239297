#include "markup/mail_links.h"

#include <cstring>

namespace digweave {

namespace {

// The bytes an address may hold behind its at sign.
constexpr bool is_domain_char(unsigned char c) {
    return is_letter_or_digit(c) || c == '.' || c == '-';
}

}  // namespace

void find_mail_links(std::string_view text, Links& links) {
    std::size_t search_from = 0;  // nothing before it is looked at again
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', search_from)) {
        std::size_t first = at;
        while (first > search_from && is_local_char(static_cast<unsigned char>(text[first - 1]))) {
            --first;
        }
        std::size_t run_end = at + 1;
        while (run_end < text.size() && is_domain_char(static_cast<unsigned char>(text[run_end]))) {
            ++run_end;
        }
        // Periods and hyphens behind an address end the sentence or stand for a dash; no
        // domain ends in one.
        std::size_t end = run_end;
        while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) {
            --end;
        }
        bool has_dot = std::memchr(text.data() + first, '.', end - first) != nullptr;
        if (is_letter_or_digit(static_cast<unsigned char>(text[first])) && has_dot) {
            links.push_back(Link{first, end, true});
            search_from = end;
            continue;
        }
        // The candidate and its domain run hold no "/", so the next one is at run_end or after.
        std::size_t slash = text.find('/', run_end);
        // A resume point on or past the end of the line leaves no at sign to find.
        if (slash == std::string_view::npos || slash + 3 >= text.size()) {
            break;
        }
        search_from = slash + 3;
    }
}

}  // namespace digweave
