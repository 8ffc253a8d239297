/*
 * Classifies the lines of a digest body one at a time; the first test that fits decides, and the
 * course carries over what later lines depend on. The table of first bytes is built from the same
 * prefixes as the tests, so a new kind of line must be added to both, or passes that use the table
 * would skip it.
 */
#include "faq/body_course.h"

#include "faq/layout.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"

namespace digweave {

BodyLine next_body_line(BodyCourse& course, std::string_view line, const Settings& settings) {
    if (course.drop_next) {
        course.drop_next = false;
        // Any other line after a separator is read as it is: most often its subject line.
        if (is_blank(line)) {
            return BodyLine::Dropped;
        }
    }
    if (course.end_of_pending) {
        // Cleared whatever this line is; another "End Of " line sets it again below.
        course.end_of_pending = false;
        if (has_prefix_nocase(line, END_OF_DIGEST_STARS)) {
            return BodyLine::EndOfDigest;
        }
    }
    // Tested before the separator: a line of hyphens that is also a rule line makes no subject
    // due.
    if (is_rule_line(line, settings.rule)) {
        return BodyLine::Rule;
    }
    if (has_prefix_nocase(line, END_OF_DIGEST_PREFIX)) {
        course.end_of_pending = true;
        return BodyLine::EndOfCandidate;
    }
    if (settings.use_digest) {
        if (course.subject_due && has_prefix_nocase(line, SUBJECT_LINE_PREFIX)) {
            course.subject_due = false;
            return BodyLine::Subject;
        }
        // While a subject is due, a further row of hyphens is ordinary.
        if (!course.subject_due && has_prefix_exact(line, SEPARATOR_PREFIX)) {
            course.subject_due = true;
            course.drop_next = true;
            return BodyLine::Separator;
        }
    }
    return BodyLine::Ordinary;
}

// Blank lines and lines of stars get no mark of their own: they matter only while awaits_next_line
// holds, and may_matter then skips the table.
BodyLineStarts body_line_starts(const Settings& settings, bool rule_lines) {
    BodyLineStarts starts;
    auto mark = [&starts](char c, bool subject_due, bool no_subject_due) {
        auto byte = static_cast<unsigned char>(c);
        // Joined with the old value, so texts that share a first byte do not clear each other's
        // marks.
        starts.subject_due[byte] = starts.subject_due[byte] || subject_due;
        starts.no_subject_due[byte] = starts.no_subject_due[byte] || no_subject_due;
    };
    for (char c : END_OF_DIGEST_PREFIX.substr(0, 1)) {
        mark(fold_upper(c), true, true);
        mark(fold_lower(c), true, true);
    }
    if (settings.use_digest) {
        mark(fold_upper(SUBJECT_LINE_PREFIX[0]), true, false);
        mark(fold_lower(SUBJECT_LINE_PREFIX[0]), true, false);
        mark(SEPARATOR_PREFIX[0], false, true);
    }
    if (rule_lines && settings.rule.first) {
        // Tested first, since an empty marker has no front byte.
        if (settings.rule.first->empty()) {
            starts.every_line = true;
        } else {
            mark(settings.rule.first->front(), true, true);
        }
    }
    return starts;
}

}  // namespace digweave
