#include "markup/mail_links.h"

#include <array>
#include <cstring>
#include <string_view>

#include "markup/link_writer.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

// The bytes an address may hold behind its at sign.
constexpr std::array<bool, 256> DOMAIN_CHARS = letters_digits_and(".-");

// Finds the mail links of `text` and emits it with them through `rewrite`, up to its last link.
void find_mail_links(LinkRewrite& rewrite, std::string_view text) {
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
            append_link(rewrite, text, first, end, "mailto:");
            // The search goes on right behind the "</A>" just written.
            search_from = end;
        } else {
            // What follows the at sign may still begin the next address.
            search_from = at + 1;
        }
    }
}

}  // namespace

void link_mail_addresses(std::string& line, std::string& scratch, LineOrigin* origin) {
    LinkRewrite rewrite{&scratch, nullptr, origin};
    find_mail_links(rewrite, line);
    finish_rewrite(line, rewrite);
}

void write_mail_linked_line(Writer& out, std::string_view line) {
    LinkRewrite rewrite{nullptr, &out, nullptr};
    find_mail_links(rewrite, line);
    finish_page_line(line, rewrite);
}

}  // namespace digweave
