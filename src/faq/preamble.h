// The preamble: the introduction and the list of subjects between the header blocks and
// the first message, ended by a line that begins with 70 hyphens, or with PREAMBLE_END's
// text (consumed, never written). Include writes it between the preamble_html lines; Ignore
// reads it through its end line and drops it.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "faq/line_walker.h"
#include "faq/stats.h"
#include "faq/subjects.h"
#include "io/page_writer.h"
#include "markup/rewrites.h"

namespace digweave {

// What the preamble's end line begins with: PREAMBLE_END's text, else 70 hyphens. An empty
// text ends the preamble at its first line.
std::string_view preamble_end_text(const Settings& settings);

// True for the line that ends the preamble.
bool is_preamble_end_line(std::string_view line, const Settings& settings);

// The preamble's own rewrites: PRE_BULLET, then mail and URL links.
Rewrites preamble_rewrites(const Settings& settings);

// A preamble line that is no rule line, rewritten, and with LINK_TOC linked to the heading
// that its text names (with TOC_LOOSE_MATCH, that `entry` names: none when null); `rewritten`
// is reused from line to line.
void write_preamble_line(Writer& out, std::string_view text, const LineTraits& traits,
                         const Settings& settings, const Subjects& subjects, const EntryLink* entry,
                         RewrittenLine& rewritten, SectionStats& stats);

// A contents entry's first line, rewritten by `rewrites`, its text linked to the entry's
// heading from its number or first word to its last word, where that lies outside the line's
// other links.
void write_entry_line(Writer& out, std::string_view text, const LineTraits& traits,
                      const Rewrites& rewrites, const EntryLink& entry, RewrittenLine& rewritten,
                      SectionStats& stats);

}  // namespace digweave
