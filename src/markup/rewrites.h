// The rewrites that the preamble and the body share: rule lines, and the inline markup in
// its fixed order.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "io/line_reader.h"
#include "io/page_writer.h"
#include "markup/bullet.h"
#include "markup/line_origin.h"
#include "text/line_tests.h"

namespace digweave {

// The line that takes a rule line's place: `rule.second`, empty when absent.
void write_rule_replacement(Writer& out, const StringPair& rule);

// True when `rule.first` is set and `line` begins with it.
inline bool is_rule_line(std::string_view line, const StringPair& rule) {
    return rule.first && has_prefix_exact(line, *rule.first);
}

// The inline rewrites of a section's lines, made once for its pass.
struct LineRewrites {
    const StringPair* bullet = nullptr;  // the section's bullet; rewrites when `first` is set
    bool mail = false;                   // LINK_MAILTO
    bool urls = false;                   // LINK_URL
    // The bullet's replacement can neither hold a link nor join one of the text behind it:
    // the linkers then find in that text alone what they would find in the line it begins.
    bool replacement_apart = true;
};

LineRewrites make_line_rewrites(const StringPair& bullet, const Settings& settings);

// The same rewrites but the mail links: for the lines of a message identifier header
// (holds_message_ids).
inline LineRewrites without_mail_links(LineRewrites rewrites) {
    rewrites.mail = false;
    return rewrites;
}

// The inline rewrites in their fixed order: bullet, mail links, URL links, each where
// `rewrites` has it. `origin`, started on the line as it came, follows it.
void rewrite_inline(std::string& line, const LineRewrites& rewrites, std::string& scratch,
                    LineOrigin& origin);

// What a line holds that the rewrites look for, where its reader has looked already.
struct LineTriggers {
    bool known = false;
    bool at_sign = false;                             // with mail links
    bool url_separator = false;                       // "://", with URL links
    std::size_t bullet_end = std::string_view::npos;  // as bullet_end gives it
};

// Where the next "@" and "://" stand in the read buffer, for the lines peeked there.
struct TriggerSearch {
    BufferSearch at_sign{"@"};
    BufferSearch url_separator{"://"};
};

// The triggers of `text`, a line as peek_line_text gave it: found by the searches in the
// buffer, so that a line is searched once per occurrence, not once per line.
inline void find_peeked_triggers(LineTriggers& triggers, TriggerSearch& search,
                                 const LineReader& reader, std::string_view text,
                                 const LineRewrites& rewrites) {
    const StringPair& bullet = *rewrites.bullet;
    triggers.known = true;
    triggers.at_sign = rewrites.mail && peeked_line_has(search.at_sign, reader, text);
    triggers.url_separator = rewrites.urls && peeked_line_has(search.url_separator, reader, text);
    triggers.bullet_end = bullet.first ? bullet_end(text, *bullet.first) : std::string_view::npos;
}

// The triggers of a line that lies elsewhere.
LineTriggers find_triggers(std::string_view text, const LineRewrites& rewrites);

// False when the linkers surely make no link in a line of those triggers, behind its bullet's
// replacement, if any.
inline bool links_may_change(const LineTriggers& triggers, const LineRewrites& rewrites) {
    return (rewrites.mail && triggers.at_sign) || (rewrites.urls && triggers.url_separator) ||
           (triggers.bullet_end != std::string_view::npos && !rewrites.replacement_apart);
}

// As rewrite_inline on `text`, then the line as the page gets it and "\n": for a line that
// nothing looks at once it is rewritten. A line that one linker alone changes is written
// straight into the page; `line`, which may hold `text` already, takes a copy to be rewritten
// in place only where more than that is to be done.
void write_rewritten_line(Writer& out, std::string_view text, std::string& line,
                          const LineRewrites& rewrites, std::string& scratch, LineOrigin& origin,
                          const LineTriggers& triggers);

}  // namespace digweave
