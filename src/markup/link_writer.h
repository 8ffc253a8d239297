// What the two linkers share: a line is rebuilt into the caller's scratch buffer, link by
// link, and takes the buffer's place once every link is written; or, where nothing looks at
// the line afterwards, written straight into the page. A line whose origin is followed is
// always rebuilt, its origin alongside: a link is the program's, whatever it was made of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "io/page_writer.h"
#include "markup/line_origin.h"

namespace digweave {

struct LinkRewrite {
    std::string* out = nullptr;    // the caller's scratch buffer, where the line is rebuilt
    Writer* page = nullptr;        // or the page, where it is written as it goes
    LineOrigin* origin = nullptr;  // may be null: not followed; never followed with `page`
    std::size_t copied = 0;        // the bytes of the line before it are written already
    bool started = false;
};

inline void emit(LinkRewrite& rewrite, std::string_view text) {
    if (rewrite.page != nullptr) {
        write_text(*rewrite.page, text);
    } else {
        rewrite.out->append(text);
    }
}

// Emits `text`, whose first "&" stands at `amp`, with every "&" written "&amp;": a link's
// address and text are HTML, and of the bytes a link can hold only the "&" of a URL would be
// read as markup.
inline void emit_link_text(LinkRewrite& rewrite, std::string_view text, std::size_t amp) {
    for (; amp != std::string_view::npos; amp = text.find('&')) {
        emit(rewrite, text.substr(0, amp));
        emit(rewrite, "&amp;");
        text.remove_prefix(amp + 1);
    }
    emit(rewrite, text);
}

inline bool follows_origin(const LinkRewrite& rewrite) {
    return rewrite.origin != nullptr && rewrite.origin->followed;
}

// Appends the bytes of `line` from where the last link ended up to `begin`, then a link whose
// text, and whose target behind `target_prefix`, are the bytes from `begin` up to `end`.
inline void append_link(LinkRewrite& rewrite, std::string_view line, std::size_t begin,
                        std::size_t end, std::string_view target_prefix) {
    if (!rewrite.started) {
        if (rewrite.out != nullptr) {
            rewrite.out->clear();
        }
        if (follows_origin(rewrite)) {
            rewrite.origin->rebuilt.clear();
        }
        rewrite.started = true;
    }
    std::string_view text = line.substr(begin, end - begin);
    std::size_t amp = text.find('&');
    emit(rewrite, line.substr(rewrite.copied, begin - rewrite.copied));
    std::size_t link_start = rewrite.out != nullptr ? rewrite.out->size() : 0;
    emit(rewrite, "<A HREF=\"");
    emit(rewrite, target_prefix);
    emit_link_text(rewrite, text, amp);
    emit(rewrite, "\">");
    emit_link_text(rewrite, text, amp);
    emit(rewrite, "</A>");
    if (follows_origin(rewrite)) {
        LineOrigin& origin = *rewrite.origin;
        origin.rebuilt.append(origin.not_from_faq, rewrite.copied, begin - rewrite.copied);
        origin.rebuilt.append(rewrite.out->size() - link_start, '\1');
    }
    rewrite.copied = end;
}

// Once every link is written: appends what stands behind the last one and swaps the rebuilt
// line in, so that both buffers keep their capacity for the next line.
inline void finish_rewrite(std::string& line, LinkRewrite& rewrite) {
    if (!rewrite.started) {
        return;
    }
    rewrite.out->append(line, rewrite.copied, std::string::npos);
    line.swap(*rewrite.out);
    if (follows_origin(rewrite)) {
        LineOrigin& origin = *rewrite.origin;
        origin.rebuilt.append(origin.not_from_faq, rewrite.copied, std::string::npos);
        origin.not_from_faq.swap(origin.rebuilt);
    }
}

// Once every link is written into the page: what stands behind the last one, and "\n".
inline void finish_page_line(std::string_view line, LinkRewrite& rewrite) {
    write_text(*rewrite.page, line.substr(rewrite.copied));
    write_char(*rewrite.page, '\n');
}

}  // namespace digweave
