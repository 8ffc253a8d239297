// Mail address links: user@host.domain becomes a "mailto:" link.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "markup/links.h"
#include "text/line_tests.h"

namespace digweave {

// The bytes an address may hold in front of its at sign, besides the letters and digits: a
// bang path and a percent hack (orca!mesa!joe@uunet.uu.net, joe%host@relay.example) are
// linked whole.
constexpr std::string_view LOCAL_PUNCTUATION = "%._-+!=";

inline constexpr std::array<bool, 256> LOCAL_CHARS = letters_digits_and(LOCAL_PUNCTUATION);

constexpr bool is_local_char(unsigned char c) {
    return LOCAL_CHARS[c];
}

// A header line whose values are message identifiers, which look like mail addresses
// (<3gqovq$jjn@ics.com>): after any white space, "Message-ID:", "Supersedes:", "References:"
// or "In-Reply-To:", in any letter case; each begins with a letter of its own.
inline bool is_message_id_header(std::string_view line) {
    std::size_t start = skip_white_space(line, 0);
    if (start == line.size()) {
        return false;
    }
    std::string_view header;
    switch (fold_lower(line[start])) {
        case 'm':
            header = "Message-ID:";
            break;
        case 's':
            header = "Supersedes:";
            break;
        case 'r':
            header = "References:";
            break;
        case 'i':
            header = "In-Reply-To:";
            break;
        default:
            return false;
    }
    return has_prefix_nocase(line.substr(start), header);
}

// Whether `line`, as the FAQ holds it, gets no mail links: a message identifier header line,
// or a folded line of one; `after_header` tells that of the line before it.
inline bool holds_message_ids(bool after_header, std::string_view line) {
    return is_message_id_header(line) || (after_header && is_folded_line(line));
}

// Appends the mail links of `line` to `links`, left to right.
void find_mail_links(std::string_view line, Links& links);

}  // namespace digweave
