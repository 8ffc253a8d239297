#include "sections/digest_body.h"

#include "sections/faq_layout.h"
#include "sections/line_markup.h"

namespace digweave {

namespace {

// True when `line`, as read, opens the end-of-digest pair. Otherwise the line read ahead is
// handed back, so that it is read again as the next body line.
bool at_end_of_digest(LineReader& faq, std::string_view line, std::string& look_ahead) {
    if (!has_prefix_nocase(line, END_OF_DIGEST_PREFIX)) {
        return false;
    }
    // An "End Of " line with nothing after it still ends the digest.
    if (!read_line(faq, look_ahead)) {
        return true;
    }
    if (has_prefix_nocase(look_ahead, END_OF_DIGEST_STARS)) {
        return true;
    }
    unread_line(faq, look_ahead);
    return false;
}

// The match of the body's subject heading number `heading`: looked up, or, in the page's
// pass, as the pass that only looks saw it. That pass keeps the first ones.
std::optional<TocMatch> heading_match(std::string_view line, const TocTable& toc,
                                      std::size_t heading, bool discard, SectionStats& stats) {
    if (!discard && heading < toc.heading_matches.size()) {
        return toc.heading_matches[heading];
    }
    std::optional<TocMatch> match = find_toc_entry(line, toc);
    if (discard && stats.heading_matches.size() < toc.entries.size()) {
        stats.heading_matches.push_back(match);
    }
    return match;
}

// The heading of a subject line whose newline has been cut: its entry's text in the
// entry's anchor, or without an entry the text after "Subject: " as it stands.
void write_subject_heading(Writer& out, std::string_view line, const Settings& settings,
                           const TocTable& toc, std::size_t heading, SectionStats& stats) {
    ++stats.subject_lines;
    std::optional<TocMatch> match = heading_match(line, toc, heading, out.discard, stats);
    if (settings.digest_subject_html.first) {
        write_text(out, *settings.digest_subject_html.first);
    }
    if (match) {
        bool anchor = settings.link_toc;
        if (anchor) {
            write_text(out, "<A NAME=\"");
            write_anchor_name(out, match->slot);
            write_text(out, "\">");
            if (stats.anchored_slots.size() <= match->slot) {
                stats.anchored_slots.resize(match->slot + 1);
            }
            stats.anchored_slots[match->slot] = true;
        }
        write_text(out, line.substr(match->offset, match->length));
        if (anchor) {
            write_text(out, "</A>");
        } else {
            ++stats.subjects_without_anchor;
        }
    } else {
        write_text(out, line.substr(SUBJECT_LINE_PREFIX.size()));
        ++stats.subjects_without_anchor;
    }
    if (settings.digest_subject_html.second) {
        write_text(out, *settings.digest_subject_html.second);
    }
    write_char(out, '\n');
}

// True when `line`, as it lies in the read buffer with its "\n", is an ordinary body line
// that the rewrites leave as it is: the page gets it as it stands.
bool is_plain_line(std::string_view line, const Settings& settings, bool expect_subject) {
    if ((settings.rule.first && has_prefix_exact(line, *settings.rule.first)) ||
        has_prefix_nocase(line, END_OF_DIGEST_PREFIX)) {
        return false;
    }
    std::string_view text = line.substr(0, line.size() - 1);
    if (settings.use_digest && (expect_subject ? has_prefix_nocase(text, SUBJECT_LINE_PREFIX)
                                               : has_prefix_exact(text, SEPARATOR_PREFIX))) {
        return false;
    }
    return needs_no_rewrite(text, settings.bullet, settings);
}

void write_icon_line(Writer& out, const Settings& settings) {
    write_text(out, "<BR><CENTER>");
    write_text(out, settings.digest_icon ? std::string_view(*settings.digest_icon) : "<HR>");
    write_text(out, "</CENTER><BR>\n");
}

}  // namespace

BodyEnd write_digest_body(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                          const Settings& settings, const TocTable& toc, SectionStats& stats) {
    BodyEnd body_end;
    std::string look_ahead;
    bool expect_subject = true;
    std::size_t headings = 0;  // subject headings so far
    if (settings.body_html.first) {
        write_line(out, *settings.body_html.first);
    }
    for (;;) {
        // Most lines go to the page as they stand: straight from the read buffer.
        std::string_view plain;
        if (!out.discard && peek_line(faq, plain) &&
            is_plain_line(plain, settings, expect_subject)) {
            skip_line(faq, plain);
            ++stats.body_lines;
            write_text(out, plain);
            continue;
        }
        // A pass that only looks has no use for a line that cannot change the body's course.
        if (!(out.discard ? read_line_with_first_byte(faq, line, BODY_TURNING_BYTES)
                          : read_line(faq, line))) {
            break;
        }
        if (replace_rule_line(out, line, settings.rule)) {
            ++stats.body_lines;
            continue;
        }
        if (at_end_of_digest(faq, line, look_ahead)) {
            strip_newline(line);
            body_end.at_end_of_digest = true;
            body_end.end_line = line;
            stats.end_of_digest_found = true;
            break;
        }
        ++stats.body_lines;
        strip_newline(line);
        if (settings.use_digest) {
            if (expect_subject && has_prefix_nocase(line, SUBJECT_LINE_PREFIX)) {
                write_subject_heading(out, line, settings, toc, headings++, stats);
                expect_subject = false;
                continue;
            }
            if (!expect_subject && has_prefix_exact(line, SEPARATOR_PREFIX)) {
                ++stats.separators;
                expect_subject = true;
                // The line after a separator, as a rule an empty one, is dropped unseen.
                if (read_line(faq, line)) {
                    ++stats.body_lines;
                }
                write_icon_line(out, settings);
                continue;
            }
        }
        // A pass that only looks needs the kind of each line, not its rewritten text, and
        // writes nothing anyway.
        if (out.discard) {
            continue;
        }
        rewrite_inline(line, settings.bullet, settings, scratch);
        write_line(out, line);
    }
    if (settings.body_html.second) {
        write_line(out, *settings.body_html.second);
    }
    return body_end;
}

void write_trailer(Writer& out, const Settings& settings, const BodyEnd& body_end) {
    if (settings.trailer == SectionMode::Include && body_end.at_end_of_digest) {
        write_line(out, body_end.end_line);
    }
}

}  // namespace digweave
