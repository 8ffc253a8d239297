/*
 * Reads the preamble and, when it is included, writes it with its lines marked up and linked to
 * the table of contents. write_preamble chooses by mode; the writing loops share
 * write_preamble_line and differ only in whether they look for the end line.
 */
#include "sections/preamble.h"

#include "sections/faq_layout.h"
#include "sections/line_markup.h"

namespace digweave {

namespace {

// Reads one preamble line into `line`; false at its end line or at the end of the file.
bool read_preamble_line(LineReader& faq, std::string& line, SectionStats& stats) {
    if (!read_line(faq, line)) {
        return false;
    }
    // Tested before any rule replacement and before the count, so the end line is neither replaced
    // nor counted. A longer line that begins with it ends the preamble as well.
    if (has_prefix_exact(line, PREAMBLE_END_LINE)) {
        stats.preamble_end_found = true;
        return false;
    }
    ++stats.preamble_lines;
    return true;
}

void write_preamble_line(Writer& out, std::string& line, std::string& scratch,
                         const Settings& settings, const TocTable& toc, SectionStats& stats) {
    strip_newline(line);
    // A replaced line gets no inline markup and no link.
    if (replace_rule_line(out, line, settings.pre_rule)) {
        return;
    }
    rewrite_inline(line, settings.pre_bullet, settings, scratch);
    std::optional<TocMatch> match;
    if (settings.link_toc) {
        // Looked up after the rewrites, because the match is applied to `line` as it now stands;
        // `line` must not change between here and the write.
        match = find_toc_entry(line, toc);
    }
    // A match whose entry has no anchor is written as plain text, since a link to it would lead
    // nowhere.
    if (match && has_anchor(toc, match->slot)) {
        write_toc_linked_line(out, line, *match);
        ++stats.preamble_lines_linked;
    } else {
        write_text(out, line);
    }
    write_char(out, '\n');
}

}  // namespace

void write_preamble_to_end_line(LineReader& faq, std::string& line, std::string& scratch,
                                Writer& out, const Settings& settings, const TocTable& toc,
                                SectionStats& stats) {
    while (read_preamble_line(faq, line, stats)) {
        write_preamble_line(out, line, scratch, settings, toc, stats);
    }
}

void write_preamble_lines(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                          const Settings& settings, const TocTable& toc, SectionStats& stats) {
    // No line is tested for the end line here, so the caller must have cut it off, or it would be
    // written like the others.
    while (read_line(faq, line)) {
        ++stats.preamble_lines;
        write_preamble_line(out, line, scratch, settings, toc, stats);
    }
}

void write_preamble(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                    const Settings& settings, const TocTable& toc, SectionStats& stats) {
    if (settings.preamble == SectionMode::NotPresent) {
        return;
    }
    if (settings.preamble == SectionMode::Ignore) {
        // The lines are still counted, and the end line is consumed, so the body starts after it.
        while (read_preamble_line(faq, line, stats)) {
        }
        return;
    }
    if (settings.preamble_html.first) {
        write_line(out, *settings.preamble_html.first);
    }
    write_preamble_to_end_line(faq, line, scratch, out, settings, toc, stats);
    if (settings.preamble_html.second) {
        write_line(out, *settings.preamble_html.second);
    }
}

}  // namespace digweave
