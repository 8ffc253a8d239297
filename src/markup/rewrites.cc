#include "markup/rewrites.h"

#include <algorithm>

#include "markup/bullet.h"
#include "markup/mail_links.h"
#include "markup/url_links.h"

namespace digweave {

namespace {

// True when a bullet's replacement can neither hold a link nor join one of the text behind
// it: the linkers then find in that text alone what they would find in the line it begins.
bool stands_apart_from_links(std::string_view replacement) {
    // Not find_first_of: that searches the set once per byte of the replacement.
    if (std::any_of(replacement.begin(), replacement.end(),
                    [](char c) { return c == '@' || c == ':'; })) {
        return false;
    }
    // A mail address reaches back over these, and a URL's scheme over the letters among them.
    return replacement.empty() || !is_local_char(static_cast<unsigned char>(replacement.back()));
}

}  // namespace

void write_rule_replacement(Writer& out, const StringPair& rule) {
    write_line(out, text_or_empty(rule.second));
}

LineRewrites make_line_rewrites(const StringPair& bullet, const Settings& settings) {
    return LineRewrites{&bullet, settings.link_mailto, settings.link_url,
                        stands_apart_from_links(text_or_empty(bullet.second))};
}

void rewrite_inline(std::string& line, const LineRewrites& rewrites, std::string& scratch,
                    LineOrigin& origin) {
    const StringPair& bullet = *rewrites.bullet;
    if (bullet.first) {
        substitute_bullet(line, *bullet.first, text_or_empty(bullet.second), &origin);
    }
    if (rewrites.mail) {
        link_mail_addresses(line, scratch, &origin);
    }
    if (rewrites.urls) {
        link_urls(line, scratch, &origin);
    }
}

LineTriggers find_triggers(std::string_view text, const LineRewrites& rewrites) {
    const StringPair& bullet = *rewrites.bullet;
    LineTriggers triggers;
    triggers.known = true;
    triggers.at_sign = rewrites.mail && text.find('@') != std::string_view::npos;
    triggers.url_separator = rewrites.urls && text.find("://") != std::string_view::npos;
    triggers.bullet_end = bullet.first ? bullet_end(text, *bullet.first) : std::string_view::npos;
    return triggers;
}

void write_rewritten_line(Writer& out, std::string_view text, std::string& line,
                          const LineRewrites& rewrites, std::string& scratch, LineOrigin& origin,
                          const LineTriggers& triggers) {
    const StringPair& bullet = *rewrites.bullet;
    // A line whose origin is followed is rebuilt to its end, and written with it.
    if (origin.followed) {
        if (text.data() != line.data()) {
            line.assign(text);
        }
        rewrite_inline(line, rewrites, scratch, origin);
        write_faq_line(out, line, origin);
        return;
    }
    bool known = triggers.known;
    std::size_t cut = triggers.bullet_end;
    if (!known) {
        cut = bullet.first ? bullet_end(text, *bullet.first) : std::string_view::npos;
    }
    if (cut != std::string_view::npos) {
        std::string_view replacement = text_or_empty(bullet.second);
        if (rewrites.replacement_apart) {
            write_text(out, replacement);
            text.remove_prefix(cut);
        } else {
            if (text.data() != line.data()) {
                line.assign(text);
            }
            substitute_bullet(line, *bullet.first, replacement, &origin);
            text = line;
            known = false;  // the replacement may hold either
        }
    }
    bool urls = rewrites.urls &&
                (known ? triggers.url_separator : text.find("://") != std::string_view::npos);
    bool mail =
        rewrites.mail && (known ? triggers.at_sign : text.find('@') != std::string_view::npos);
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
