// What the fuzz targets and the unit tests check of a page made with ESCAPE_TEXT from a
// configuration without angle brackets: every "<" and ">" in its body is one of the tags the
// program writes, so none came from the FAQ.
#pragma once

#include <string>
#include <string_view>

namespace digweave_check {

// The page from "<BODY>" on, or the whole page when it has none.
inline std::string_view page_body(std::string_view page) {
    std::size_t body = page.find("<BODY>\n");
    return body == std::string_view::npos ? page : page.substr(body);
}

// True when `body` holds a "<" or ">" that is no part of a tag the program writes: links and
// anchors, the icon line's default and the page's body and end.
inline bool has_stray_angle_bracket(std::string_view body) {
    constexpr std::string_view OPENERS[] = {"<A HREF=\"", "<A NAME=\""};
    constexpr std::string_view TAGS[] = {"</A>",   "<BR><CENTER>", "</CENTER><BR>", "<HR>",
                                         "<BODY>", "</BODY>",      "</HTML>"};
    // Targets opened by an opener and not yet closed by their `">`; a target holds no quote.
    std::size_t open = 0;
    for (std::size_t i = body.find_first_of("<>\""); i != std::string_view::npos;
         i = body.find_first_of("<>\"", i)) {
        std::string_view rest = body.substr(i);
        std::size_t taken = 0;
        for (std::string_view opener : OPENERS) {
            if (taken == 0 && rest.substr(0, opener.size()) == opener) {
                ++open;
                taken = opener.size();
            }
        }
        for (std::string_view tag : TAGS) {
            if (taken == 0 && rest.substr(0, tag.size()) == tag) {
                taken = tag.size();
            }
        }
        if (taken == 0 && open > 0 && rest.substr(0, 2) == "\">") {
            --open;
            taken = 2;
        }
        if (taken == 0 && rest[0] != '"') {
            return true;
        }
        i += taken == 0 ? 1 : taken;
    }
    return false;
}

// The configuration with "[" and "]" in place of its angle brackets.
inline std::string without_angle_brackets(std::string_view config) {
    std::string text(config);
    for (char& c : text) {
        if (c == '<') {
            c = '[';
        } else if (c == '>') {
            c = ']';
        }
    }
    return text;
}

}  // namespace digweave_check
