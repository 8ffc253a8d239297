// The report of -v: what the passes found in each block of the FAQ, and warnings for the
// configuration mistakes that most often spoil a page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_reader.h"
#include "config/settings.h"
#include "faq/stats.h"

namespace digweave {

// "1 line", "2 lines": a count with the word for it, as the messages and comments say it.
std::string count_of(std::size_t count, std::string_view one, std::string_view many);

// Lines of text, each beginning with the first of `faq_names` and ": ", so that the reports
// of runs in parallel can be told apart; a line of the FAQ is named FILE:LINE, by the names
// of its files (one name for each file that the passes read).
std::string verbose_report(const std::vector<std::string>& faq_names, const SectionStats& stats,
                           const Settings& settings);

// Warnings on the configuration `config_name` that are printed after every run: one that holds
// no keyword at all (most often a second FAQ named where the configuration should be), and
// keyword lines whose value the user wrote on the keyword's own line.
std::string config_warnings(std::string_view config_name, const ConfigNotes& notes);

}  // namespace digweave
