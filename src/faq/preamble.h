// The preamble: the introduction and the list of subjects between the header blocks and
// the first message, ended by a line that begins with 70 hyphens, or with PREAMBLE_END's
// text (consumed, never written).
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "faq/stats.h"
#include "faq/subjects.h"
#include "io/line_reader.h"
#include "io/page_writer.h"

namespace digweave {

// What the preamble's end line begins with: PREAMBLE_END's text, else 70 hyphens. An empty
// text ends the preamble at its first line.
std::string_view preamble_end_text(const Settings& settings);

// True for the line that ends the preamble.
bool is_preamble_end_line(std::string_view line, const Settings& settings);

// Include: writes the preamble between the preamble_html lines, each line rule-replaced or
// rewritten and linked to its table-of-contents entry. Ignore: reads it through its end
// line and drops it. NotPresent: reads nothing, the body takes those lines.
void write_preamble(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                    const Settings& settings, const Subjects& subjects, SectionStats& stats);

}  // namespace digweave
