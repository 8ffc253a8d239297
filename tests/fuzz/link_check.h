// What the link fuzz targets check: taking every link out of a rewritten line gives the
// line back exactly.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace digweave_fuzz {

constexpr std::string_view LINK_OPEN = "<A HREF=\"";

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Undoes every `<A HREF="{target_prefix}X">X</A>` of `rewritten`, where X holds `required`
// and no quote or angle bracket, and aborts unless that gives `original` back. Only for an
// original line without LINK_OPEN of its own, so that every one in `rewritten` is a link the
// rewrite made.
inline void check_links_undo(std::string_view original, std::string_view rewritten,
                             std::string_view target_prefix, std::string_view required) {
    std::string restored;
    std::size_t pos = 0;
    for (std::size_t open = rewritten.find(LINK_OPEN); open != std::string_view::npos;
         open = rewritten.find(LINK_OPEN, pos)) {
        restored.append(rewritten.substr(pos, open - pos));
        std::size_t target = open + LINK_OPEN.size();
        if (rewritten.substr(target, target_prefix.size()) != target_prefix) {
            std::abort();  // a link of another kind
        }
        target += target_prefix.size();
        std::size_t target_end = rewritten.find("\">", target);
        if (target_end == std::string_view::npos) {
            std::abort();  // an unclosed link
        }
        std::string_view x = rewritten.substr(target, target_end - target);
        if (x.find(required) == std::string_view::npos ||
            x.find_first_of("\"<>") != std::string_view::npos) {
            std::abort();  // a link to something that is no address of its kind
        }
        std::string tail = "\">";
        tail.append(x);
        tail.append("</A>");
        if (rewritten.substr(target_end, tail.size()) != tail) {
            std::abort();  // the link text is not its target
        }
        restored.append(x);
        pos = target_end + tail.size();
    }
    restored.append(rewritten.substr(pos));
    if (restored != original) {
        std::abort();  // the rewrite changed text outside its links
    }
}

// Hands each line of `input` (split at "\n", which the sections cut before a rewrite) to
// `check`, a function taking the line as it was.
template <typename Check>
void for_each_line(std::string_view input, Check check) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) {
            check(input.substr(start));
            return;
        }
        check(input.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace digweave_fuzz
