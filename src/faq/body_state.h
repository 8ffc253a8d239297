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
#pragma once

#include <string_view>

#include "config/settings.h"

namespace digweave {

enum class BodyLine { Ordinary, Rule, EndOfCandidate, EndOfDigest, Subject, Separator, Dropped };

struct BodyState {
    bool subject_due = true;
    bool drop_next = false;       // a separator came last: a blank line now is dropped
    bool end_of_pending = false;  // an "End Of " line came last
};

// True while the next line's kind depends on the line before it, whatever it begins with.
inline bool awaits_next_line(const BodyState& state) {
    return state.drop_next || state.end_of_pending;
}

// What `line` (its line end cut) is in `state`, and the state after it.
BodyLine classify_body_line(BodyState& state, std::string_view line, const Settings& settings);

}  // namespace digweave
