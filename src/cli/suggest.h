// --suggest-config: the configuration that fits a FAQ, from a survey of it, one keyword per
// line, each behind a comment that says what was seen, so that a person can check and edit it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "faq/survey.h"

namespace digweave {

// How a text of the FAQ's is copied into the suggestion, where no byte of it may begin a line
// of its own.
enum class CopyAs {
    Text,    // a comment: each byte below 32 (CR and LF among them) becomes "?"
    Html,    // a value that the page takes as HTML: the same, and "&", "<", ">" as entities
    Marker,  // a value compared with the starts of the FAQ's lines: cut before a byte below 32
};

std::string copied_from_faq(std::string_view text, CopyAs as);

// What a trial page of the FAQ heads with one HEADINGS form (and its table of contents made of
// its headings).
struct HeadingTrial {
    HeadingForm form = HeadingForm::Digest;
    std::size_t headings = 0;
    std::size_t near_misses = 0;
    std::size_t named = 0;  // preamble lines that link to a heading
    // With TOC_LOOSE_MATCH: the lines that link to a heading (the preamble's and contents
    // messages'), and the headings that they name.
    std::size_t loose_named = 0;
    std::size_t loose_headings = 0;
};

// The forms tried, the digest's first: on a tie the earlier one is chosen.
constexpr HeadingForm TRIED_HEADING_FORMS[] = {HeadingForm::Digest, HeadingForm::SubjectLines,
                                               HeadingForm::AfterSeparator, HeadingForm::Numbered};

// The configuration of a trial page: the suggestion made without a form and without a table
// of contents, and `form`; with
// `contents`, a table of contents made of the headings too, whose memory grows with them.
std::string heading_trial_config(std::string_view suggestion, HeadingForm form, bool contents);

// True when a trial page with a table of contents would keep no more than the survey keeps.
bool within_heading_bounds(std::size_t headings, std::size_t heading_bytes);

// The form whose headings the contents entries name most (the lines matched exactly, or the
// headings matched loosely, the more of the two); where no entry names any, the one that heads
// most lines with the fewest near misses.
HeadingTrial chosen_heading_form(const std::vector<HeadingTrial>& trials);

// The configuration for the FAQ; `headings` is the trial of the chosen form (the digest's,
// by default, suggests no HEADINGS). Without `table_of_contents` it suggests no LINK_TOC, for
// a trial page whose memory must not grow with the FAQ.
std::string suggest_config(std::string_view faq_name, const FaqSurvey& survey,
                           const HeadingTrial& headings = HeadingTrial{},
                           bool table_of_contents = true);

}  // namespace digweave
