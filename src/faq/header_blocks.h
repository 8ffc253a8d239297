// The USENET header block and the answer header block: runs of lines that each hold a ":",
// looked for in that order, each ended by the first line without one (consumed, never
// written) or by the end of the file.
#pragma once

#include <string>

#include "config/settings.h"
#include "faq/stats.h"
#include "io/line_reader.h"
#include "io/page_writer.h"

namespace digweave {

// The header pre-pass: steps over the declared blocks and writes nothing, so that
// collect_toc starts where the preamble or the body begins.
void skip_header_blocks(LineReader& faq, std::string& line, const Settings& settings);

// Reads the declared blocks again from the start of the FAQ and writes those set to
// Include between their HTML lines; answer header lines get URL links, USENET ones nothing.
void write_header_blocks(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                         const Settings& settings, SectionStats& stats);

}  // namespace digweave
