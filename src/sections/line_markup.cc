#include "sections/line_markup.h"

#include "driver/line_input.h"
#include "markup/bullet.h"
#include "markup/mail_links.h"
#include "markup/url_links.h"

namespace digweave {

bool replace_rule_line(Writer& out, std::string_view line, const StringPair& rule) {
    if (!rule.first || !has_prefix_exact(line, *rule.first)) {
        return false;
    }
    write_line(out, text_or_empty(rule.second));
    return true;
}

bool needs_no_rewrite(std::string_view line, const StringPair& bullet, const Settings& settings) {
    // The linkers look for these bytes first and change nothing without them.
    return !(bullet.first && bullet_applies(line, *bullet.first)) &&
           !(settings.link_mailto && line.find('@') != std::string_view::npos) &&
           !(settings.link_url && line.find(':') != std::string_view::npos);
}

void rewrite_inline(std::string& line, const StringPair& bullet, const Settings& settings,
                    std::string& scratch) {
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
