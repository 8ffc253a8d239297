#include "sections/digest_body.h"

#include "markup/bullet.h"
#include "markup/mail_links.h"
#include "markup/url_links.h"

namespace digweave {

void write_digest_body(LineReader& faq, std::string& line, Writer& out, const Settings& settings) {
    if (settings.body_html.first) {
        write_line(out, *settings.body_html.first);
    }
    std::string scratch;
    while (read_line(faq, line)) {
        strip_newline(line);
        if (settings.bullet.first) {
            substitute_bullet(line, *settings.bullet.first, text_or_empty(settings.bullet.second));
        }
        if (settings.link_mailto) {
            link_mail_addresses(line, scratch);
        }
        if (settings.link_url) {
            link_urls(line, scratch);
        }
        write_line(out, line);
    }
    if (settings.body_html.second) {
        write_line(out, *settings.body_html.second);
    }
}

}  // namespace digweave
