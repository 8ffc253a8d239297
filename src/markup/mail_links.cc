#include "markup/mail_links.h"

#include <array>
#include <cstring>

namespace digweave {

namespace {

// The bytes an address may hold behind its at sign.
constexpr std::array<bool, 256> DOMAIN_CHARS = letters_digits_and(".-");

}  // namespace

void find_mail_links(std::string_view text, Links& links) {
    std::size_t search_from = 0;  // nothing before it is looked at again
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', search_from)) {
        std::size_t first = at;
        while (first > search_from && is_local_char(static_cast<unsigned char>(text[first - 1]))) {
            --first;
        }
        std::size_t end = at + 1;
        while (end < text.size() && DOMAIN_CHARS[static_cast<unsigned char>(text[end])]) {
            ++end;
        }
        // Periods and hyphens behind an address end the sentence or stand for a dash; no
        // domain ends in one.
        while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) {
            --end;
        }
        bool has_dot = std::memchr(text.data() + first, '.', end - first) != nullptr;
        // Behind a "$" stands the inside of a message identifier, as in <3gqovq$jjn@ics.com>.
        if (is_letter_or_digit(static_cast<unsigned char>(text[first])) && has_dot &&
            !(first > 0 && text[first - 1] == '$')) {
            links.push_back(Link{first, end, true});
            search_from = end;
        } else {
            // What follows the at sign may still begin the next address.
            search_from = at + 1;
        }
    }
}

}  // namespace digweave
