// The rewrites that the preamble and the body share: rule lines, and the inline markup in
// its fixed order.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "io/page_writer.h"
#include "markup/line_origin.h"
#include "text/line_tests.h"

namespace digweave {

// The line that takes a rule line's place: `rule.second`, empty when absent.
void write_rule_replacement(Writer& out, const StringPair& rule);

// True when `rule.first` is set and `line` begins with it.
inline bool is_rule_line(std::string_view line, const StringPair& rule) {
    return rule.first && has_prefix_exact(line, *rule.first);
}

// The linkers that run on a line: those the settings turn on, but mail links in no line of
// a message identifier header (holds_message_ids).
struct LineLinks {
    bool mail = false;  // LINK_MAILTO
    bool urls = false;  // LINK_URL
};

inline LineLinks line_links(const Settings& settings, bool message_ids) {
    return LineLinks{settings.link_mailto && !message_ids, settings.link_url};
}

// The inline rewrites in their fixed order: bullet (when `bullet.first` is set), mail
// links, URL links (each when `links` runs it). `origin`, started on the line as it came,
// follows it.
void rewrite_inline(std::string& line, const StringPair& bullet, LineLinks links,
                    std::string& scratch, LineOrigin& origin);

// False when the linkers surely make no link in `text` behind `in_front` (a bullet's
// replacement, or nothing).
bool links_may_change(std::string_view text, std::string_view in_front, LineLinks links);

// What a line holds that the rewrites look for, where its reader has looked already.
struct LineTriggers {
    bool known = false;
    bool at_sign = false;                             // with mail links
    bool url_separator = false;                       // "://", with URL links
    std::size_t bullet_end = std::string_view::npos;  // as bullet_end gives it
};

// As rewrite_inline on `text`, then the line as the page gets it and "\n": for a line that
// nothing looks at once it is rewritten. A line that one linker alone changes is written
// straight into the page; `line`, which may hold `text` already, takes a copy to be rewritten
// in place only where more than that is to be done.
void write_rewritten_line(Writer& out, std::string_view text, std::string& line,
                          const StringPair& bullet, LineLinks links, std::string& scratch,
                          LineOrigin& origin, const LineTriggers& triggers);

}  // namespace digweave
