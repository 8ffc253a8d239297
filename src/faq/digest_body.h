// The digest body's lines as the page gets them, and the trailer line after it:
//
//   rule line        rule.second in its place
//   subject line     its heading, with its anchor
//   separator        the icon line
//   dropped line     nothing
//   ordinary line    the line after the bullet, mail and URL rewrites
//   trailer          the "End Of " line that ended the digest, with INCLUDE_TRAILER
#pragma once

#include <cstddef>
#include <string_view>

#include "config/settings.h"
#include "faq/line_walker.h"
#include "faq/stats.h"
#include "faq/subjects.h"
#include "io/page_writer.h"
#include "markup/rewrites.h"

namespace digweave {

// Where the body's headings stand: how many came, and with TOC_FROM_HEADINGS the slot of the
// next one.
struct Headings {
    std::size_t count = 0;
    std::size_t next_slot = 0;
};

// The body's own rewrites: BULLET, then mail and URL links.
Rewrites body_rewrites(const Settings& settings);

void write_body_line(Writer& out, std::string_view text, const LineTraits& traits,
                     const Rewrites& rewrites, RewrittenLine& rewritten);

// A subject line's heading: its entry's text in the entry's anchor, or without an entry the
// text after "Subject: " as it stands.
void write_subject_heading(Writer& out, std::string_view line, const LineTraits& traits,
                           const Settings& settings, const Subjects& subjects, Headings& headings,
                           SectionStats& stats);

void write_icon_line(Writer& out, const Settings& settings);

// With trailer Include, the "End Of " line that ended the body, unchanged.
void write_trailer(Writer& out, std::string_view line, const Settings& settings);

}  // namespace digweave
