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
    if (replacement.empty()) {
        return true;
    }
    // A mail address reaches back over these, and a URL's scheme over the letters among them;
    // an address behind a "$" is the inside of a message identifier.
    auto last = static_cast<unsigned char>(replacement.back());
    return !is_local_char(last) && last != '$';
}

void find_links(RewrittenLine& out, const Rewrites& rewrites, const LinkHints& hints) {
    std::string_view text = out.text;
    bool mail =
        rewrites.mail && (hints.known ? hints.at_sign : text.find('@') != std::string_view::npos);
    bool url = rewrites.url &&
               (hints.known ? hints.url_separator : text.find("://") != std::string_view::npos);
    if (mail) {
        find_mail_links(text, out.mail_links);
    }
    if (url) {
        find_url_links(text, out.mail_links, out.url_links);
    }
}

void start_line(RewrittenLine& out, std::string_view line) {
    out.plain_text = false;
    out.replacement = {};
    out.text = line;
    out.joined = 0;
    out.mail_links.clear();
    out.url_links.clear();
}

void join(RewrittenLine& out, std::string_view replacement, std::string_view rest) {
    // The rest may lie in joined_line already: copied first.
    if (rest.data() >= out.joined_line.data() &&
        rest.data() <= out.joined_line.data() + out.joined_line.size()) {
        std::string copy(rest);
        out.joined_line.assign(replacement);
        out.joined_line += copy;
    } else {
        out.joined_line.assign(replacement);
        out.joined_line.append(rest);
    }
    out.text = out.joined_line;
    out.joined = replacement.size();
}

// The FAQ's bytes of the line, written as they stand where they are known to hold no markup.
void write_line_text(Writer& out, const RewrittenLine& line, std::string_view text) {
    if (line.plain_text) {
        write_markup(out, text);
    } else {
        write_text(out, text);
    }
}

// Writes the bytes of the text from `begin` up to `end`, which hold no link: a joined
// replacement's as markup, the rest as text, with the inner link where it lies.
void write_between_links(Writer& out, const RewrittenLine& line, std::size_t begin, std::size_t end,
                         const InnerLink* inner) {
    std::string_view text = line.text;
    std::size_t split = std::clamp(line.joined, begin, end);
    write_markup(out, text.substr(begin, split - begin));
    if (inner != nullptr && inner->begin >= split && inner->end <= end) {
        write_line_text(out, line, text.substr(split, inner->begin - split));
        write_markup(out, inner->open);
        write_line_text(out, line, text.substr(inner->begin, inner->end - inner->begin));
        write_markup(out, "</A>");
        split = inner->end;
    }
    write_line_text(out, line, text.substr(split, end - split));
}

}  // namespace

void write_rule_replacement(Writer& out, const StringPair& rule) {
    write_markup(out, text_or_empty(rule.second));
    write_markup(out, "\n");
}

void rewrite_line(RewrittenLine& out, std::string_view line, const Rewrites& rewrites,
                  const LinkHints& hints) {
    start_line(out, line);
    LinkHints found = hints;
    if (rewrites.bullet != nullptr && rewrites.bullet->first) {
        std::size_t cut = bullet_end(line, *rewrites.bullet->first);
        if (cut != std::string_view::npos) {
            std::string_view replacement = text_or_empty(rewrites.bullet->second);
            if (stands_apart_from_links(replacement)) {
                out.replacement = replacement;
                out.text = line.substr(cut);
            } else {
                join(out, replacement, line.substr(cut));
                found.known = false;  // the replacement may hold either
            }
        }
    }
    find_links(out, rewrites, found);
}

void rewrite_whole_line(RewrittenLine& out, std::string_view line, const Rewrites& rewrites) {
    start_line(out, line);
    if (rewrites.bullet != nullptr && rewrites.bullet->first) {
        std::size_t cut = bullet_end(line, *rewrites.bullet->first);
        if (cut != std::string_view::npos) {
            join(out, text_or_empty(rewrites.bullet->second), line.substr(cut));
        }
    }
    find_links(out, rewrites, LinkHints{});
}

void write_rewritten_line(Writer& out, const RewrittenLine& line, const InnerLink* inner) {
    write_markup(out, line.replacement);
    std::string_view text = line.text;
    const Links& mail = line.mail_links;
    const Links& urls = line.url_links;
    if (line.joined == 0 && inner == nullptr && (mail.empty() || urls.empty())) {
        // Most lines: text and the links of one linker, in turn.
        const Links& links = mail.empty() ? urls : mail;
        std::size_t written = 0;
        for (const Link& link : links) {
            write_line_text(out, line,
                            std::string_view(text.data() + written, link.begin - written));
            write_link(out, text, link);
            written = link.end;
        }
        write_line_text(out, line, std::string_view(text.data() + written, text.size() - written));
        return;
    }
    std::size_t written = 0;
    std::size_t m = 0;
    std::size_t u = 0;
    while (m < mail.size() || u < urls.size()) {
        bool take_mail = u == urls.size() || (m < mail.size() && mail[m].begin < urls[u].begin);
        const Link& link = take_mail ? mail[m++] : urls[u++];
        write_between_links(out, line, written, link.begin, inner);
        write_link(out, text, link);
        written = link.end;
    }
    write_between_links(out, line, written, text.size(), inner);
}

}  // namespace digweave
