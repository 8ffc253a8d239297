// The digest body's course: what each body line is, and what follows from it. The page's
// body pass and the table of contents' pass before the page both take the body line by line
// through next_body_line, so they cannot disagree on which lines are headed.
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

#include <array>
#include <string_view>

#include "config/settings.h"

namespace digweave {

enum class BodyLine { Ordinary, Rule, EndOfCandidate, EndOfDigest, Subject, Separator, Dropped };

// Where the body's course stands between two lines.
struct BodyCourse {
    bool subject_due = true;
    bool drop_next = false;       // a separator came last: a blank line now is dropped
    bool end_of_pending = false;  // an "End Of " line came last
};

// True while the next line's meaning depends on the line before it, whatever it begins with.
inline bool awaits_next_line(const BodyCourse& course) {
    return course.drop_next || course.end_of_pending;
}

// What `line` (its line end cut) is where the course stands, and the course after it.
BodyLine next_body_line(BodyCourse& course, std::string_view line, const Settings& settings);

// The first bytes of the lines that next_body_line may find other than ordinary, while a
// subject is due and while none is, so that a pass can dismiss the other lines by one look.
struct BodyLineStarts {
    std::array<bool, 256> subject_due{};
    std::array<bool, 256> no_subject_due{};
    bool every_line = false;  // an empty rule marker: every line is a rule line
};

// With `rule_lines` false, rule lines are left out: they change nothing in the course, and a
// pass that only follows the course need not see them.
BodyLineStarts body_line_starts(const Settings& settings, bool rule_lines);

inline const std::array<bool, 256>& line_starts_now(const BodyLineStarts& starts,
                                                    const BodyCourse& course) {
    return course.subject_due ? starts.subject_due : starts.no_subject_due;
}

// False when `line` is surely an ordinary line that leaves the course as it is.
inline bool may_matter(const BodyCourse& course, const BodyLineStarts& starts,
                       std::string_view line) {
    if (awaits_next_line(course) || starts.every_line) {
        return true;
    }
    return !line.empty() && line_starts_now(starts, course)[static_cast<unsigned char>(line[0])];
}

}  // namespace digweave
