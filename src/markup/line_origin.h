// Where each byte of a rewritten line came from: the FAQ, or the configuration and the
// program (a bullet's replacement; a link's markup, address and text). With ESCAPE_TEXT the
// FAQ's "&", "<" and ">" reach the page as "&amp;", "&lt;" and "&gt;", and every other byte
// as it stands, while the rewrites and the table-of-contents lookup see the line as they
// would without it. Only a line whose FAQ text holds one of those bytes is followed through
// its rewrites: every other line is written exactly as it stands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "io/page_writer.h"

namespace digweave {

struct LineOrigin {
    bool escape_text = false;  // ESCAPE_TEXT
    bool count = false;        // count markup_lines even without ESCAPE_TEXT
    bool followed = false;     // the line in hand holds "&", "<" or ">" of the FAQ's
    // While followed, by byte of the line: 1 where the configuration or the program wrote it.
    std::string not_from_faq;
    std::string rebuilt;  // where the linkers rebuild not_from_faq
    bool counted = false;
    // The lines that wrote an "&", "<" or ">" of the FAQ's into the page, escaped or not:
    // those a browser reads otherwise than the FAQ without ESCAPE_TEXT.
    std::size_t markup_lines = 0;
};

inline LineOrigin make_line_origin(bool escape_text, bool count) {
    LineOrigin origin;
    origin.escape_text = escape_text;
    origin.count = count;
    return origin;
}

// True when a line that holds "&", "<" or ">" is followed: with ESCAPE_TEXT, or to count it.
inline bool follows_markup(const LineOrigin& origin) {
    return origin.escape_text || origin.count;
}

bool holds_markup(std::string_view line);

// A line as the FAQ gives it, before its rewrites; `holds_markup` tells whether it holds
// "&", "<" or ">", where the caller has looked (it need not, unless follows_markup).
inline void start_line_origin(LineOrigin& origin, std::string_view line, bool holds_markup) {
    origin.followed = holds_markup;
    origin.counted = false;
    if (holds_markup) {
        origin.not_from_faq.assign(line.size(), '\0');
    }
}

inline void start_line_origin(LineOrigin& origin, std::string_view line) {
    start_line_origin(origin, line, follows_markup(origin) && holds_markup(line));
}

// The rewrite that put `written` bytes in place of the first `removed` bytes of the line.
inline void replace_origin_prefix(LineOrigin* origin, std::size_t removed, std::size_t written) {
    if (origin != nullptr && origin->followed) {
        origin->not_from_faq.replace(0, removed, written, '\1');
    }
}

void write_followed_line_part(Writer& out, std::string_view line, LineOrigin& origin,
                              std::size_t begin, std::size_t end);

// The bytes of `line` from `begin` up to `end`, as the page gets them.
inline void write_line_part(Writer& out, std::string_view line, LineOrigin& origin,
                            std::size_t begin, std::size_t end) {
    if (origin.followed) {
        write_followed_line_part(out, line, origin, begin, end);
    } else {
        write_text(out, line.substr(begin, end - begin));
    }
}

// The whole line as the page gets it, then "\n".
inline void write_faq_line(Writer& out, std::string_view line, LineOrigin& origin) {
    write_line_part(out, line, origin, 0, line.size());
    write_char(out, '\n');
}

}  // namespace digweave
