// The USENET header block and the answer header block: runs of lines that each hold a ":",
// looked for in that order, each ended by the first line without one (consumed, never
// written) or by the end of the file. The line walker finds them; this writes their lines.
#pragma once

#include <string_view>

#include "config/settings.h"
#include "faq/line_walker.h"
#include "faq/stats.h"
#include "io/page_writer.h"
#include "markup/rewrites.h"

namespace digweave {

SectionMode header_block_mode(const Settings& settings, Block block);
const StringPair& header_block_html(const Settings& settings, Block block);
HeaderBlockStats& header_block_stats(SectionStats& stats, Block block);

// A line of a header block set to Include: answer header lines get URL links, USENET ones
// nothing.
void write_header_line(Writer& out, std::string_view line, Block block, const Settings& settings,
                       RewrittenLine& rewritten);

}  // namespace digweave
