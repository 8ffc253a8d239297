// URL links: every scheme://rest becomes a link.
#pragma once

#include <string>

#include "markup/line_origin.h"

namespace digweave {

// Rewrites `line` in place; `scratch` is a buffer the caller reuses from line to line. A
// followed `origin` is rewritten with it.
void link_urls(std::string& line, std::string& scratch, LineOrigin* origin = nullptr);

}  // namespace digweave
