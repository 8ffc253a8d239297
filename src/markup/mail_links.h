// Mail address links: user@host.domain becomes a "mailto:" link.
#pragma once

#include <string>
#include <string_view>

#include "io/page_writer.h"
#include "markup/line_origin.h"
#include "text/line_tests.h"

namespace digweave {

// The bytes an address may hold in front of its at sign: a bang path and a percent hack
// (orca!mesa!joe@uunet.uu.net, joe%host@relay.example) are linked whole.
constexpr bool is_local_char(unsigned char c) {
    return is_letter_or_digit(c) || c == '%' || c == '.' || c == '_' || c == '-' || c == '+' ||
           c == '!' || c == '=';
}

// Rewrites `line` in place; `scratch` is a buffer the caller reuses from line to line. A
// followed `origin` is rewritten with it.
void link_mail_addresses(std::string& line, std::string& scratch, LineOrigin* origin = nullptr);

// Writes `line` with its mail address links into the page, then "\n", without rebuilding it: for a
// line that nothing looks at afterwards and whose origin is not followed.
void write_mail_linked_line(Writer& out, std::string_view line);

}  // namespace digweave
