// Bullets: a configured list marker at the start of a line, which the line's rewrite replaces
// by HTML.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/line_tests.h"

namespace digweave {

std::size_t bullet_end_past_first_byte(std::string_view line, std::string_view marker);

// When the line, after its leading white space, begins with `marker` (ASCII case aside): where
// the line goes on behind the marker, the white space and the marker being replaced; npos
// otherwise. Most lines begin with neither white space nor the marker's first byte: one look
// tells.
inline std::size_t bullet_end(std::string_view line, std::string_view marker) {
    if (!marker.empty() && !line.empty() && !is_white_space(static_cast<unsigned char>(line[0])) &&
        fold_lower(line[0]) != fold_lower(marker[0])) {
        return std::string_view::npos;
    }
    return bullet_end_past_first_byte(line, marker);
}

inline bool bullet_applies(std::string_view line, std::string_view marker) {
    return bullet_end(line, marker) != std::string_view::npos;
}

}  // namespace digweave
