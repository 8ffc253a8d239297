// URL links: every scheme://rest becomes a link.
#pragma once

#include <string>
#include <string_view>

#include "io/page_writer.h"

#include "markup/line_origin.h"

namespace digweave {

// Rewrites `line` in place; `scratch` is a buffer the caller reuses from line to line. A
// followed `origin` is rewritten with it.
void link_urls(std::string& line, std::string& scratch, LineOrigin* origin = nullptr);

// Writes `line` with its URL links into the page, then "\n", without rebuilding it: for a line
// that nothing looks at afterwards and whose origin is not followed.
void write_url_linked_line(Writer& out, std::string_view line);

}  // namespace digweave
