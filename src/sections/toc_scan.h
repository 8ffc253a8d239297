// The pass before the page, with LINK_TOC: it reads the FAQ from where the header blocks
// end to its end, collects the table of contents, and follows the body's course as the
// page's pass will, to learn which slots get a heading with an anchor. The preamble, written
// first, then links only to anchors that exist.
#pragma once

#include <string>

#include "config/settings.h"
#include "driver/line_input.h"
#include "sections/toc.h"

namespace digweave {

// After every line that begins with 29 hyphens (separators, and the preamble's end line)
// the second line after it is examined, and a "Subject:" line there gives the next entry.
// Then the lookup is built, and toc.anchored and toc.heading_matches are filled. With
// a crew, a large body is read in ranges side by side, and the headings looked up so.
void collect_toc(LineReader& faq, std::string& line, const Settings& settings, TocTable& toc,
                 Crew* crew = nullptr);

}  // namespace digweave
