// The report of -v: what the passes found in each block of the FAQ, and warnings for the
// configuration mistakes that most often spoil a page.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "faq/stats.h"

namespace digweave {

// Lines of text, each beginning with `faq_name` and ": ", so that the reports of runs in
// parallel can be told apart.
std::string verbose_report(std::string_view faq_name, const SectionStats& stats,
                           const Settings& settings);

}  // namespace digweave
