#include "faq/preamble.h"

#include "faq/layout.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

// Reads one preamble line into `line`; false at its end line or at the end of the file.
bool read_preamble_line(LineReader& faq, std::string& line, const Settings& settings,
                        SectionStats& stats) {
    if (!read_line(faq, line)) {
        return false;
    }
    if (is_preamble_end_line(line, settings)) {
        stats.preamble_end_found = true;
        return false;
    }
    ++stats.preamble_lines;
    return true;
}

void write_preamble_line(Writer& out, std::string& line, std::string& scratch,
                         const Settings& settings, const Subjects& subjects, LineOrigin& origin,
                         SectionStats& stats) {
    strip_newline(line);
    if (is_rule_line(line, settings.pre_rule)) {
        write_rule_replacement(out, settings.pre_rule);
        return;
    }
    start_line_origin(origin, line);
    if (!settings.link_toc) {
        write_rewritten_line(out, line, line, settings.pre_bullet, settings, scratch, origin,
                             LinkTriggers{});
        return;
    }
    rewrite_inline(line, settings.pre_bullet, settings, scratch, origin);
    std::optional<TocMatch> match;
    if (settings.link_toc) {
        match = find_toc_entry(line, subjects.toc);
    }
    if (match && has_anchor(subjects, match->slot)) {
        write_toc_linked_line(out, line, origin, *match);
        ++stats.preamble_lines_linked;
    } else {
        write_line_part(out, line, origin, 0, line.size());
    }
    write_char(out, '\n');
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
    if (settings.preamble == SectionMode::Ignore) {
        while (read_preamble_line(faq, line, settings, stats)) {
        }
        return;
    }
    write_line_if_set(out, settings.preamble_html.first);
    LineOrigin origin = make_line_origin(settings.escape_text, stats.byte_counts);
    while (read_preamble_line(faq, line, settings, stats)) {
        write_preamble_line(out, line, scratch, settings, subjects, origin, stats);
    }
    stats.markup_lines += origin.markup_lines;
    write_line_if_set(out, settings.preamble_html.second);
}

}  // namespace digweave
