#include "faq/preamble.h"

#include "faq/layout.h"
#include "markup/bullet.h"
#include "markup/message_ids.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

// What the preamble pass finds of each line it takes, where that line lies in the read buffer
// by searches there, so that a line is searched once per occurrence and not once per line.
struct PreambleSearch {
    TriggerSearch search{};
    MessageIdLines message_ids{};   // with LINK_MAILTO
    LineTriggers triggers{};        // of the line in hand
    bool line_message_ids = false;  // whether it holds them
};

// The next preamble line, its line end cut: where it lies whole in the read buffer, or read
// into `line`; with `search`, what it holds. False at its end line or at the end of the file.
bool next_preamble_line(LineReader& faq, std::string& line, std::string_view& text,
                        const Settings& settings, SectionStats& stats, const LineRewrites& rewrites,
                        PreambleSearch* search) {
    if (std::size_t length = peek_line_text(faq, text); length != 0) {
        skip_bytes(faq, length);
        if (search != nullptr) {
            find_peeked_triggers(search->triggers, search->search, faq, text, rewrites);
            search->line_message_ids = search->triggers.at_sign &&
                                       peeked_line_holds_message_ids(search->message_ids, text);
        }
    } else {
        if (search != nullptr && rewrites.mail) {
            judge_before_read(search->message_ids, faq);
        }
        if (!read_line(faq, line)) {
            return false;
        }
        strip_newline(line);
        text = line;
        if (search != nullptr) {
            search->triggers = find_triggers(text, rewrites);
            search->line_message_ids =
                rewrites.mail && read_line_holds_message_ids(search->message_ids, faq, text);
        }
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
                         std::string& scratch, const LineRewrites& rewrites,
                         const LineTriggers& triggers, const Subjects& subjects, LineOrigin& origin,
                         SectionStats& stats) {
    std::optional<TocMatch> match;
    if (links_may_change(triggers, rewrites)) {
        // Followed, whatever it holds, to tell the FAQ's bytes from the program's; written as
        // it would be otherwise.
        bool followed = follows_markup(origin) && holds_markup(text);
        start_line_origin(origin, text, true);
        if (text.data() != line.data()) {
            line.assign(text);
        }
        rewrite_inline(line, rewrites, scratch, origin);
        text = line;
        match = find_toc_entry_in_faq_text(text, origin, subjects.toc);
        origin.followed = followed;
    } else {
        if (triggers.bullet_end != std::string_view::npos) {
            write_text(out, text_or_empty(rewrites.bullet->second));
            text.remove_prefix(triggers.bullet_end);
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

// `text` is the line, which `line` may hold already; `rewrites` are those of the line.
void write_preamble_line(Writer& out, std::string_view text, std::string& line,
                         std::string& scratch, const Settings& settings,
                         const LineRewrites& rewrites, const LineTriggers& triggers,
                         const Subjects& subjects, LineOrigin& origin, SectionStats& stats) {
    if (is_rule_line(text, settings.pre_rule)) {
        write_rule_replacement(out, settings.pre_rule);
        return;
    }
    if (settings.link_toc) {
        write_contents_line(out, text, line, scratch, rewrites, triggers, subjects, origin, stats);
    } else {
        start_line_origin(origin, text);
        write_rewritten_line(out, text, line, rewrites, scratch, origin, triggers);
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
        const LineRewrites rewrites = make_line_rewrites(settings.pre_bullet, settings);
        while (next_preamble_line(faq, line, text, settings, stats, rewrites, nullptr)) {
        }
        return;
    }
    write_line_if_set(out, settings.preamble_html.first);
    LineOrigin origin = make_line_origin(settings.escape_text, stats.byte_counts);
    const LineRewrites rewrites = make_line_rewrites(settings.pre_bullet, settings);
    const LineRewrites message_id_rewrites = without_mail_links(rewrites);
    PreambleSearch search;
    start_message_id_lines(search.message_ids, faq);
    while (next_preamble_line(faq, line, text, settings, stats, rewrites, &search)) {
        write_preamble_line(out, text, line, scratch, settings,
                            search.line_message_ids ? message_id_rewrites : rewrites,
                            search.triggers, subjects, origin, stats);
    }
    stats.markup_lines += origin.markup_lines;
    write_line_if_set(out, settings.preamble_html.second);
}

}  // namespace digweave
