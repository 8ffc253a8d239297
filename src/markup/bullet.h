// Bullet substitution: a configured list marker at the start of a line becomes HTML.
#pragma once

#include <string>
#include <string_view>

#include "markup/line_origin.h"
#include "text/line_tests.h"

namespace digweave {

// When the line, after its leading white space, begins with `marker` (ASCII case aside),
// the white space and the marker are replaced by `replacement`. A followed `origin` is
// rewritten with it.
void substitute_bullet(std::string& line, std::string_view marker, std::string_view replacement,
                       LineOrigin* origin = nullptr);

bool bullet_applies_past_first_byte(std::string_view line, std::string_view marker);

// True when substitute_bullet with `marker` would change the line. Most lines begin with
// neither white space nor the marker's first byte: one look tells.
inline bool bullet_applies(std::string_view line, std::string_view marker) {
    if (!marker.empty() && !line.empty() && !is_white_space(static_cast<unsigned char>(line[0])) &&
        fold_lower(line[0]) != fold_lower(marker[0])) {
        return false;
    }
    return bullet_applies_past_first_byte(line, marker);
}

}  // namespace digweave
