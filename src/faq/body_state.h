// What each body line is, and the state it leaves the body in. Every pass that follows the
// body (the page's body, the contents pre-pass, the survey) classifies its lines here, so they
// cannot disagree on which lines are headed.
//
//   line              what it is when                       what follows
//   dropped           it is blank (blanks and tabs only)    -
//                     and comes right after a separator
//   end of digest     it begins "*******", right after      the body ended at that
//                     an "End Of " line                     "End Of " line
//   rule line         it begins with rule.first             -
//   "End Of " line    it begins "End Of "                   it ends the body when the next line
//                                                           begins "*******" or none comes
//   subject line      it begins "Subject: ", one is due     no subject is due
//   separator         it begins with 29 hyphens, none is    a subject is due, and the next
//                     due                                   line is dropped if it is blank
//   ordinary line     anything else                         -
//
// Letter case counts in none of the texts but the rule marker. Subject lines and separators
// exist only with USE_DIGEST; a subject is due where the body begins.
//
// HEADINGS names another form of subject line, which takes the place of the "Subject: " line
// (that is then an ordinary line, but under subject-lines):
//   subject-lines     a "Subject: " line after an empty line, or where one is due
//   after-separator   the first line after a separator that is not blank, whatever it holds
//                     (none is due where the body begins)
//   numbered          a heading candidate: a line that begins with a section number, after an
//                     empty line or a separator; the lines after it decide (the walker's look
//                     ahead). Separators are told whether a subject is due or not.
#pragma once

#include <string_view>

#include "config/settings.h"

namespace digweave {

enum class BodyLine {
    Ordinary,
    Rule,
    EndOfCandidate,
    EndOfDigest,
    Subject,
    Separator,
    Dropped,
    HeadingCandidate,
};

struct BodyState {
    bool subject_due = true;
    bool drop_next = false;        // a separator came last: a blank line now is dropped
    bool end_of_pending = false;   // an "End Of " line came last
    bool after_separator = false;  // a separator came last, or it and the line it dropped
};

// The state where the body begins.
BodyState start_body(const Settings& settings);

// True while the next line's kind depends on the line before it, whatever it begins with.
inline bool awaits_next_line(const BodyState& state) {
    return state.drop_next || state.end_of_pending;
}

// What `line` (its line end cut) is in `state`, and the state after it; `after_empty`: the
// line before it was empty, which subject-lines and numbered headings look at.
BodyLine classify_body_line(BodyState& state, std::string_view line, const Settings& settings,
                            bool after_empty = false);

// The subject a subject line names: the text after "Subject:", or with HEADINGS's
// after-separator and numbered the heading's text, white space around it cut.
std::string_view heading_subject(std::string_view line, const Settings& settings);

// Whether a line after an empty one may be a subject line of the HEADINGS form, so that the
// walker hands it out on its own.
bool may_be_heading(std::string_view line, const Settings& settings);

}  // namespace digweave
