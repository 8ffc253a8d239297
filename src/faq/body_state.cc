#include "faq/body_state.h"

#include "faq/layout.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"
#include "text/section_numbers.h"

namespace digweave {

namespace {

// A numbered heading is a section number and a title.
bool begins_with_titled_number(std::string_view line) {
    std::optional<SectionNumber> number = section_number_at(line);
    return number && number->title < line.size();
}

}  // namespace

BodyState start_body(const Settings& settings) {
    BodyState state;
    state.subject_due = settings.headings != HeadingForm::AfterSeparator;
    return state;
}

std::string_view heading_subject(std::string_view line, const Settings& settings) {
    if (settings.headings == HeadingForm::Digest ||
        settings.headings == HeadingForm::SubjectLines) {
        return subject_text(line);
    }
    return trim_blanks(line);
}

bool may_be_heading(std::string_view line, const Settings& settings) {
    switch (settings.headings) {
        case HeadingForm::SubjectLines:
            return has_prefix_nocase(line, SUBJECT_LINE_PREFIX);
        case HeadingForm::Numbered:
            return begins_with_titled_number(line);
        case HeadingForm::Digest:
        case HeadingForm::AfterSeparator:
            break;
    }
    return false;
}

namespace {

// The subject line and separator of USE_DIGEST, as HEADINGS's form tells them; `set_apart`:
// the line follows an empty line or a separator.
BodyLine classify_digest_line(BodyState& state, std::string_view line, const Settings& settings,
                              bool after_empty, bool set_apart) {
    bool separator = has_prefix_exact(line, SEPARATOR_PREFIX);
    switch (settings.headings) {
        case HeadingForm::Digest:
            if (state.subject_due && has_prefix_nocase(line, SUBJECT_LINE_PREFIX)) {
                state.subject_due = false;
                return BodyLine::Subject;
            }
            break;
        case HeadingForm::SubjectLines:
            if ((state.subject_due || after_empty) &&
                has_prefix_nocase(line, SUBJECT_LINE_PREFIX)) {
                state.subject_due = false;
                return BodyLine::Subject;
            }
            break;
        case HeadingForm::AfterSeparator:
            if (state.subject_due && !is_blank(line)) {
                state.subject_due = false;
                return BodyLine::Subject;
            }
            break;
        case HeadingForm::Numbered:
            if (separator) {
                break;
            }
            // A separator's underline never comes here: the heading above it took it.
            if (set_apart && begins_with_titled_number(line)) {
                return BodyLine::HeadingCandidate;
            }
            return BodyLine::Ordinary;
    }
    if (separator && (!state.subject_due || settings.headings == HeadingForm::Numbered)) {
        state.subject_due = true;
        state.drop_next = true;
        // Only a numbered heading looks at whether a separator came before it.
        state.after_separator = settings.headings == HeadingForm::Numbered;
        return BodyLine::Separator;
    }
    return BodyLine::Ordinary;
}

}  // namespace

BodyLine classify_body_line(BodyState& state, std::string_view line, const Settings& settings,
                            bool after_empty) {
    bool after_separator = state.after_separator;
    state.after_separator = false;
    if (state.drop_next) {
        state.drop_next = false;
        // Any other line after a separator is read as it is: most often its subject line.
        if (is_blank(line)) {
            state.after_separator = after_separator;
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
    if (!settings.use_digest) {
        return BodyLine::Ordinary;
    }
    return classify_digest_line(state, line, settings, after_empty, after_empty || after_separator);
}

}  // namespace digweave
