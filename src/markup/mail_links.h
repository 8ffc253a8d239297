// Mail address links: user@host.domain becomes a "mailto:" link.
#pragma once

#include <string_view>

#include "markup/links.h"
#include "text/line_tests.h"

namespace digweave {

// The bytes an address may hold in front of its at sign.
constexpr bool is_local_char(unsigned char c) {
    return is_letter_or_digit(c) || c == '%' || c == '.' || c == '_' || c == '-' || c == '+';
}

// Appends the mail links of `line` to `links`, left to right.
void find_mail_links(std::string_view line, Links& links);

}  // namespace digweave
