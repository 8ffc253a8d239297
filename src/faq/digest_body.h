// The digest body, from where the earlier passes stopped to the end of the digest or of the
// file, and the trailer line after it. What each body line is comes from the body's course
// (body_course.h); this pass writes it:
//
//   rule line        rule.second in its place
//   subject line     its heading, with its anchor
//   separator        the icon line
//   dropped line     nothing
//   ordinary line    the line after the bullet, mail and URL rewrites
//   end of digest    nothing more is read; the "End Of " line is the trailer
#pragma once

#include <string>

#include "config/settings.h"
#include "faq/stats.h"
#include "faq/subjects.h"
#include "io/line_reader.h"
#include "io/page_writer.h"

namespace digweave {

// How the body pass ended: the trailer exists only when it ended at an "End Of " line.
struct BodyEnd {
    bool at_end_of_digest = false;
    std::string end_line;  // the "End Of " line, newline cut
};

// Writes the body between the body_html lines.
BodyEnd write_digest_body(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                          const Settings& settings, const Subjects& subjects, SectionStats& stats);

// With trailer Include, the "End Of " line that ended the body, unchanged but for
// ESCAPE_TEXT; else nothing.
void write_trailer(Writer& out, const Settings& settings, const BodyEnd& body_end,
                   SectionStats& stats);

}  // namespace digweave
