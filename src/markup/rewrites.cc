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

void write_rewritten_line(Writer& out, std::string_view text, std::string& line,
                          const StringPair& bullet, const Settings& settings, std::string& scratch,
                          LineOrigin& origin, const LinkTriggers& triggers) {
    // A line whose origin is followed is rebuilt to its end, and written with it.
    if (origin.followed) {
        if (text.data() != line.data()) {
            line.assign(text);
        }
        rewrite_inline(line, bullet, settings, scratch, origin);
        write_faq_line(out, line, origin);
        return;
    }
    bool known = triggers.known;
    if (bullet.first && bullet_applies(text, *bullet.first)) {
        if (text.data() != line.data()) {
            line.assign(text);
        }
        substitute_bullet(line, *bullet.first, text_or_empty(bullet.second), &origin);
        text = line;
        known = false;  // the replacement may hold either
    }
    bool urls = settings.link_url &&
                (known ? triggers.url_separator : text.find("://") != std::string_view::npos);
    bool mail = settings.link_mailto &&
                (known ? triggers.at_sign : text.find('@') != std::string_view::npos);
    if (mail && urls) {
        // The URLs are found in the line as its mail links left it.
        if (text.data() != line.data()) {
            line.assign(text);
        }
        link_mail_addresses(line, scratch, &origin);
        text = line;
        mail = false;
    }
    if (mail) {
        write_mail_linked_line(out, text);
    } else if (urls) {
        write_url_linked_line(out, text);
    } else {
        write_line(out, text);
    }
}

}  // namespace digweave
