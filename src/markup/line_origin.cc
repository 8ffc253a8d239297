#include "markup/line_origin.h"

#include <cstring>

namespace digweave {

namespace {

// The entity of a byte that HTML reads as markup; empty for every other byte.
std::string_view markup_entity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return {};
    }
}

}  // namespace

bool holds_markup(std::string_view line) {
    if (line.empty()) {
        return false;  // and its data may be no pointer memchr takes
    }
    for (char c : {'&', '<', '>'}) {
        if (std::memchr(line.data(), c, line.size()) != nullptr) {
            return true;
        }
    }
    return false;
}

void write_followed_line_part(Writer& out, std::string_view line, LineOrigin& origin,
                              std::size_t begin, std::size_t end) {
    // Without ESCAPE_TEXT the bytes stand as they are: the line is looked at only to count it.
    if (origin.counted && !origin.escape_text) {
        write_text(out, line.substr(begin, end - begin));
        return;
    }
    std::size_t written = begin;
    for (std::size_t i = begin; i < end; ++i) {
        std::string_view entity = markup_entity(line[i]);
        if (entity.empty() || origin.not_from_faq[i] != '\0') {
            continue;
        }
        if (!origin.counted) {
            origin.counted = true;
            ++origin.markup_lines;
        }
        if (!origin.escape_text) {
            break;
        }
        write_text(out, line.substr(written, i - written));
        write_text(out, entity);
        written = i + 1;
    }
    write_text(out, line.substr(written, end - written));
}

}  // namespace digweave
