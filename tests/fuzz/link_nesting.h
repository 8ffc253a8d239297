// Whether a page opens a link before the one before it is closed: a browser ends the first at
// the second, so that neither the text nor the target of either is what the FAQ held.
#pragma once

#include <string_view>

namespace digweave_check {

// Where the first "<A " lies that opens while another "<A " is not yet closed by "</A>", or
// npos. A "<A " inside the target of another counts as well.
inline std::size_t nested_link_at(std::string_view page) {
    bool open = false;
    for (std::size_t i = page.find('<'); i != std::string_view::npos; i = page.find('<', i + 1)) {
        std::string_view tag = page.substr(i);
        if (tag.substr(0, 3) == "<A ") {
            if (open) {
                return i;
            }
            open = true;
        } else if (tag.substr(0, 4) == "</A>") {
            open = false;
        }
    }
    return std::string_view::npos;
}

}  // namespace digweave_check
