// What the two linkers share: a line is rebuilt into the caller's scratch buffer, link by
// link, and takes the buffer's place once every link is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace digweave {

// Appends `text` with every "&" written "&amp;": a link's address and text are HTML, and of
// the bytes a link can hold only the "&" of a URL would be read as markup.
inline void append_link_text(std::string& out, std::string_view text) {
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&')) {
        out.append(text.substr(0, amp));
        out.append("&amp;");
        text.remove_prefix(amp + 1);
    }
    out.append(text);
}

// Appends to `out` the bytes of `line` from `copied` up to `begin`, then a link whose text,
// and whose target behind `target_prefix`, are the bytes from `begin` up to `end`.
inline void append_link(std::string& out, std::string_view line, std::size_t copied,
                        std::size_t begin, std::size_t end, std::string_view target_prefix) {
    std::string_view text = line.substr(begin, end - begin);
    out.append(line, copied, begin - copied);
    out.append("<A HREF=\"");
    out.append(target_prefix);
    append_link_text(out, text);
    out.append("\">");
    append_link_text(out, text);
    out.append("</A>");
}

// Appends what stands behind the last link (from `copied` on) and swaps the rebuilt line in,
// so that both buffers keep their capacity for the next line.
inline void finish_rewrite(std::string& line, std::string& out, std::size_t copied) {
    out.append(line, copied, std::string::npos);
    line.swap(out);
}

}  // namespace digweave
