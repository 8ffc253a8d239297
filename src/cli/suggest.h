// --suggest-config: the configuration that fits a FAQ, from a survey of it, one keyword per
// line, each behind a comment that says what was seen, so that a person can check and edit it.
#pragma once

#include <string>
#include <string_view>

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

std::string suggest_config(std::string_view faq_name, const FaqSurvey& survey);

}  // namespace digweave
