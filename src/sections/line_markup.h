// The rewrites that the preamble and the body share: rule lines and the inline markup.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "driver/writer.h"

namespace digweave {

// The line that takes a rule line's place: `rule.second`, empty when absent.
void write_rule_replacement(Writer& out, const StringPair& rule);

// When `rule.first` is set and `line` begins with it, writes the line `rule.second` in its
// place and returns true.
bool replace_rule_line(Writer& out, std::string_view line, const StringPair& rule);

// The inline rewrites in their fixed order: bullet (when `bullet.first` is set), mail
// links, URL links (each when its flag is set).
void rewrite_inline(std::string& line, const StringPair& bullet, const Settings& settings,
                    std::string& scratch);

}  // namespace digweave
