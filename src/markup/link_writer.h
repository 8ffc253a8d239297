// What the two linkers share: a line is rebuilt into the caller's scratch buffer, link by
// link, and takes the buffer's place once every link is written. A line whose origin is
// followed has it rebuilt alongside: a link is the program's, whatever it was made of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "markup/line_origin.h"

namespace digweave {

struct LinkRewrite {
    std::string& out;        // the caller's scratch buffer
    LineOrigin* origin;      // may be null: not followed
    std::size_t copied = 0;  // the bytes of the line before it are in `out` already
    bool started = false;
};

// Appends `text`, whose first "&" stands at `amp`, with every "&" written "&amp;": a link's
// address and text are HTML, and of the bytes a link can hold only the "&" of a URL would be
// read as markup.
inline void append_link_text(std::string& out, std::string_view text, std::size_t amp) {
    for (; amp != std::string_view::npos; amp = text.find('&')) {
        out.append(text.substr(0, amp));
        out.append("&amp;");
        text.remove_prefix(amp + 1);
    }
    out.append(text);
}

inline bool follows_origin(const LinkRewrite& rewrite) {
    return rewrite.origin != nullptr && rewrite.origin->followed;
}

// Appends the bytes of `line` from where the last link ended up to `begin`, then a link whose
// text, and whose target behind `target_prefix`, are the bytes from `begin` up to `end`.
inline void append_link(LinkRewrite& rewrite, std::string_view line, std::size_t begin,
                        std::size_t end, std::string_view target_prefix) {
    std::string& out = rewrite.out;
    if (!rewrite.started) {
        out.clear();
        if (follows_origin(rewrite)) {
            rewrite.origin->rebuilt.clear();
        }
        rewrite.started = true;
    }
    std::string_view text = line.substr(begin, end - begin);
    std::size_t amp = text.find('&');
    out.append(line, rewrite.copied, begin - rewrite.copied);
    std::size_t link_start = out.size();
    out.append("<A HREF=\"");
    out.append(target_prefix);
    append_link_text(out, text, amp);
    out.append("\">");
    append_link_text(out, text, amp);
    out.append("</A>");
    if (follows_origin(rewrite)) {
        LineOrigin& origin = *rewrite.origin;
        origin.rebuilt.append(origin.not_from_faq, rewrite.copied, begin - rewrite.copied);
        origin.rebuilt.append(out.size() - link_start, '\1');
    }
    rewrite.copied = end;
}

// Once every link is written: appends what stands behind the last one and swaps the rebuilt
// line in, so that both buffers keep their capacity for the next line.
inline void finish_rewrite(std::string& line, LinkRewrite& rewrite) {
    if (!rewrite.started) {
        return;
    }
    rewrite.out.append(line, rewrite.copied, std::string::npos);
    line.swap(rewrite.out);
    if (follows_origin(rewrite)) {
        LineOrigin& origin = *rewrite.origin;
        origin.rebuilt.append(origin.not_from_faq, rewrite.copied, std::string::npos);
        origin.not_from_faq.swap(origin.rebuilt);
    }
}

}  // namespace digweave
