// Bullet substitution: a configured list marker at the start of a line becomes HTML.
#pragma once

#include <string>
#include <string_view>

#include "markup/line_origin.h"

namespace digweave {

// When the line, after its leading white space, begins with `marker` (ASCII case aside),
// the white space and the marker are replaced by `replacement`. A followed `origin` is
// rewritten with it.
void substitute_bullet(std::string& line, std::string_view marker, std::string_view replacement,
                       LineOrigin* origin = nullptr);

// True when substitute_bullet with `marker` would change the line.
bool bullet_applies(std::string_view line, std::string_view marker);

}  // namespace digweave
