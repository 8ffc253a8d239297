#include "markup/rewrites.h"

#include "markup/bullet.h"
#include "markup/mail_links.h"
#include "markup/url_links.h"

namespace digweave {

void write_rule_replacement(Writer& out, const StringPair& rule) {
    write_line(out, text_or_empty(rule.second));
}

void rewrite_inline(std::string& line, const StringPair& bullet, const Settings& settings,
                    std::string& scratch, LineOrigin& origin) {
    if (bullet.first) {
        substitute_bullet(line, *bullet.first, text_or_empty(bullet.second), &origin);
    }
    if (settings.link_mailto) {
        link_mail_addresses(line, scratch, &origin);
    }
    if (settings.link_url) {
        link_urls(line, scratch, &origin);
    }
}

}  // namespace digweave
