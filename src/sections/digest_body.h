// The digest body, from where the earlier passes stopped to the end of the digest or of the
// file, and the trailer line after it. Line kinds, told apart in this order:
//
//   rule line        begins with rule.first          rule.second in its place
//   end of digest    "End Of " then "*******"        nothing more is read
//   subject line     "Subject: ", when one is due    heading with its anchor
//   separator        29 hyphens, when no subject     icon line; the next line is dropped
//                    is due
//   ordinary line    anything else                   bullet, mail and URL rewrites
//
// Subject lines and separators exist only with use_digest. A subject is due at the start
// and after each separator; a subject line makes it no longer due.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "driver/line_input.h"
#include "driver/writer.h"
#include "sections/section_stats.h"
#include "sections/toc.h"

namespace digweave {

// How the body pass ended: the trailer exists only when it ended at an "End Of " line.
struct BodyEnd {
    bool at_end_of_digest = false;
    std::string end_line;  // the "End Of " line, newline cut
};

// What a body line is to the body's course, told by its first bytes (its line end cut or
// not): an "End Of " line ends the body only when the line after it begins with the stars.
enum class BodyLine { Ordinary, Rule, EndOfDigest, Subject, Separator };

BodyLine body_line_kind(std::string_view line, const Settings& settings, bool expect_subject);

// The first bytes of the lines that body_line_kind may find other than ordinary, so that a
// pass can dismiss the others by one look.
struct TurningBytes {
    std::array<bool, 256> bytes{};
    bool every_line = false;  // an empty RULE marker: every body line is a rule line
};

TurningBytes turning_bytes(const Settings& settings);

inline bool may_turn(const TurningBytes& turning, std::string_view line) {
    return turning.every_line ||
           (!line.empty() && turning.bytes[static_cast<unsigned char>(line.front())]);
}

// Where the body's course stands between two lines.
struct BodyState {
    bool expect_subject = true;
    bool drop_next = false;  // a separator came last: the next line is dropped unseen
    // The subject headings so far; from toc.heading_matches.size() on, each is looked up.
    std::size_t headings = 0;
};

inline bool same_course(const BodyState& a, const BodyState& b) {
    return a.expect_subject == b.expect_subject && a.drop_next == b.drop_next;
}

// Writes body lines from `state` on, to the end of the digest or of `faq`, and leaves
// `state` as the next line would find it.
BodyEnd write_body_lines(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                         const Settings& settings, const TocTable& toc, BodyState& state,
                         SectionStats& stats);

// Writes the body between the body_html lines.
BodyEnd write_digest_body(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                          const Settings& settings, const TocTable& toc, SectionStats& stats);

// With trailer Include, the "End Of " line that ended the body, unchanged; else nothing.
void write_trailer(Writer& out, const Settings& settings, const BodyEnd& body_end);

}  // namespace digweave
