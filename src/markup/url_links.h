// URL links: every scheme://rest becomes a link.
#pragma once

#include <string>

namespace digweave {

// Rewrites `line` in place; `scratch` is a buffer the caller reuses from line to line.
void link_urls(std::string& line, std::string& scratch);

}  // namespace digweave
