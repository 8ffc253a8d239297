// The preamble: the introduction and the list of subjects between the header blocks and
// the first message, ended by a line that begins with 70 hyphens (consumed, never written).
#pragma once

#include <string>

#include "config/settings.h"
#include "driver/line_input.h"
#include "driver/writer.h"
#include "sections/section_stats.h"
#include "sections/toc.h"

namespace digweave {

// Include: writes the preamble between the preamble_html lines, each line rule-replaced or
// rewritten and linked to its table-of-contents entry. Ignore: reads it through its end
// line and drops it. NotPresent: reads nothing, the body takes those lines.
void write_preamble(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                    const Settings& settings, const TocTable& toc, SectionStats& stats);

// The included preamble's lines from here to its end line, which is read and not written.
void write_preamble_to_end_line(LineReader& faq, std::string& line, std::string& scratch,
                                Writer& out, const Settings& settings, const TocTable& toc,
                                SectionStats& stats);

// Every line of `faq` as an included preamble line: a part of the preamble, its end line not
// among them.
void write_preamble_lines(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                          const Settings& settings, const TocTable& toc, SectionStats& stats);

}  // namespace digweave
