// --suggest-config: the configuration that fits a FAQ, from a survey of it, one keyword per
// line, each behind a comment that says what was seen, so that a person can check and edit it.
#pragma once

#include <string>
#include <string_view>

#include "faq/survey.h"

namespace digweave {

std::string suggest_config(std::string_view faq_name, const FaqSurvey& survey);

}  // namespace digweave
