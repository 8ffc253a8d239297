#include "faq/body_state.h"

#include "faq/layout.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"

namespace digweave {

BodyLine classify_body_line(BodyState& state, std::string_view line, const Settings& settings) {
    if (state.drop_next) {
        state.drop_next = false;
        // Any other line after a separator is read as it is: most often its subject line.
        if (is_blank(line)) {
            return BodyLine::Dropped;
        }
    }
    if (state.end_of_pending) {
        state.end_of_pending = false;
        if (has_prefix_nocase(line, END_OF_DIGEST_STARS)) {
            return BodyLine::EndOfDigest;
        }
    }
    if (is_rule_line(line, settings.rule)) {
        return BodyLine::Rule;
    }
    if (has_prefix_nocase(line, END_OF_DIGEST_PREFIX)) {
        state.end_of_pending = true;
        return BodyLine::EndOfCandidate;
    }
    if (settings.use_digest) {
        if (state.subject_due && has_prefix_nocase(line, SUBJECT_LINE_PREFIX)) {
            state.subject_due = false;
            return BodyLine::Subject;
        }
        if (!state.subject_due && has_prefix_exact(line, SEPARATOR_PREFIX)) {
            state.subject_due = true;
            state.drop_next = true;
            return BodyLine::Separator;
        }
    }
    return BodyLine::Ordinary;
}

}  // namespace digweave
