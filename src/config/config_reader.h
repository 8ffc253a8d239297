// Reads a configuration file of keyword lines and their value lines into Settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "io/line_reader.h"

namespace digweave {

// A keyword line of a keyword that takes value lines, with text after the keyword: the value
// is the line below, and that text is ignored (as in "FAQ_TITLE My FAQ").
struct TextAfterKeyword {
    std::size_t line_number = 0;
    std::string line;
    std::string_view keyword;
};

// A value line that names none of the values its keyword takes.
struct UnknownValue {
    std::size_t line_number = 0;
    std::string line;
};

// What the reader saw that a user may not have meant.
struct ConfigNotes {
    std::size_t keyword_lines = 0;
    std::vector<TextAfterKeyword> texts_after_keywords;
    std::vector<UnknownValue> unknown_heading_forms;  // HEADINGS's
};

// The value line that names `form` after HEADINGS; empty for the digest's, which has none.
std::string_view heading_form_name(HeadingForm form);

// Reads `config` to its end into `settings`; `line` is the caller's line buffer.
// Unknown lines are ignored; the only failure is a read error, left in config.failed.
void read_config(LineReader& config, std::string& line, Settings& settings, ConfigNotes& notes);

}  // namespace digweave
