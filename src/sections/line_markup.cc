/*
 * Rewrites single lines: a rule line is replaced whole, while other lines are changed in place,
 * with `scratch` lent to the linkers.
 */
#include "sections/line_markup.h"

#include "driver/line_input.h"
#include "markup/bullet.h"
#include "markup/mail_links.h"
#include "markup/url_links.h"

namespace digweave {

void write_rule_replacement(Writer& out, const StringPair& rule) {
    write_line(out, text_or_empty(rule.second));
}

bool replace_rule_line(Writer& out, std::string_view line, const StringPair& rule) {
    // A marker that is set but empty is a prefix of every line, so every line is then replaced.
    if (!rule.first || !has_prefix_exact(line, *rule.first)) {
        return false;
    }
    write_rule_replacement(out, rule);
    return true;
}

void rewrite_inline(std::string& line, const StringPair& bullet, const Settings& settings,
                    std::string& scratch) {
    // Each step works on what the one before left in `line`.
    if (bullet.first) {
        substitute_bullet(line, *bullet.first, text_or_empty(bullet.second));
    }
    if (settings.link_mailto) {
        link_mail_addresses(line, scratch);
    }
    if (settings.link_url) {
        link_urls(line, scratch);
    }
}

}  // namespace digweave
