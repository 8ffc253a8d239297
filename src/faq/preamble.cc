#include "faq/preamble.h"

#include "faq/layout.h"
#include "markup/bullet.h"
#include "markup/mail_links.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

// The next preamble line, its line end cut: where it lies whole in the read buffer, or read
// into `line`. False at its end line or at the end of the file.
bool next_preamble_line(LineReader& faq, std::string& line, std::string_view& text,
                        const Settings& settings, SectionStats& stats) {
    if (std::size_t length = peek_line_text(faq, text); length != 0) {
        skip_bytes(faq, length);
    } else {
        if (!read_line(faq, line)) {
            return false;
        }
        strip_newline(line);
        text = line;
    }
    if (is_preamble_end_line(text, settings)) {
        stats.preamble_end_found = true;
        return false;
    }
    ++stats.preamble_lines;
    return true;
}

// With LINK_TOC: the line with its link to the first subject that its own text names, looked
// up behind its bullet marker and outside its mail and URL links, so that the link never
// lands inside another.
void write_contents_line(Writer& out, std::string_view text, std::string& line,
                         std::string& scratch, LineLinks links, const Settings& settings,
                         const Subjects& subjects, LineOrigin& origin, SectionStats& stats) {
    const StringPair& bullet = settings.pre_bullet;
    std::size_t cut = bullet.first ? bullet_end(text, *bullet.first) : std::string_view::npos;
    std::string_view replacement =
        cut == std::string_view::npos ? "" : text_or_empty(bullet.second);
    std::optional<TocMatch> match;
    if (links_may_change(text, replacement, links)) {
        // Followed, whatever it holds, to tell the FAQ's bytes from the program's; written as
        // it would be otherwise.
        bool followed = follows_markup(origin) && holds_markup(text);
        start_line_origin(origin, text, true);
        if (text.data() != line.data()) {
            line.assign(text);
        }
        rewrite_inline(line, bullet, links, scratch, origin);
        text = line;
        match = find_toc_entry_in_faq_text(text, origin, subjects.toc);
        origin.followed = followed;
    } else {
        write_text(out, replacement);
        if (cut != std::string_view::npos) {
            text.remove_prefix(cut);
        }
        start_line_origin(origin, text);
        match = find_toc_entry(text, subjects.toc);
    }
    if (match && has_anchor(subjects, match->slot)) {
        write_toc_linked_line(out, text, origin, *match);
        ++stats.preamble_lines_linked;
    } else {
        write_line_part(out, text, origin, 0, text.size());
    }
    write_char(out, '\n');
}

// `text` is the line, which `line` may hold already; `message_ids`: whether it gets no mail
// links.
void write_preamble_line(Writer& out, std::string_view text, std::string& line,
                         std::string& scratch, const Settings& settings, const Subjects& subjects,
                         bool message_ids, LineOrigin& origin, SectionStats& stats) {
    if (is_rule_line(text, settings.pre_rule)) {
        write_rule_replacement(out, settings.pre_rule);
        return;
    }
    LineLinks links = line_links(settings, message_ids);
    if (settings.link_toc) {
        write_contents_line(out, text, line, scratch, links, settings, subjects, origin, stats);
    } else {
        start_line_origin(origin, text);
        write_rewritten_line(out, text, line, settings.pre_bullet, links, scratch, origin,
                             LineTriggers{});
    }
}

}  // namespace

std::string_view preamble_end_text(const Settings& settings) {
    return settings.preamble_end ? std::string_view(*settings.preamble_end) : PREAMBLE_END_LINE;
}

bool is_preamble_end_line(std::string_view line, const Settings& settings) {
    return has_prefix_exact(line, preamble_end_text(settings));
}

void write_preamble(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                    const Settings& settings, const Subjects& subjects, SectionStats& stats) {
    if (settings.preamble == SectionMode::NotPresent) {
        return;
    }
    std::string_view text;
    if (settings.preamble == SectionMode::Ignore) {
        while (next_preamble_line(faq, line, text, settings, stats)) {
        }
        return;
    }
    write_line_if_set(out, settings.preamble_html.first);
    LineOrigin origin = make_line_origin(settings.escape_text, stats.byte_counts);
    bool message_ids = false;
    while (next_preamble_line(faq, line, text, settings, stats)) {
        message_ids = settings.link_mailto && holds_message_ids(message_ids, text);
        write_preamble_line(out, text, line, scratch, settings, subjects, message_ids, origin,
                            stats);
    }
    stats.markup_lines += origin.markup_lines;
    write_line_if_set(out, settings.preamble_html.second);
}

}  // namespace digweave
