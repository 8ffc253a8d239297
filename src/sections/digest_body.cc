#include "sections/digest_body.h"

#include "markup/bullet.h"
#include "sections/faq_layout.h"
#include "sections/line_markup.h"

namespace digweave {

namespace {

// True when the "End Of " line just read opens the end-of-digest pair. Otherwise the line
// read ahead is handed back, so that it is read again as the next body line.
bool at_end_of_digest(LineReader& faq, std::string& look_ahead) {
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

// The match of the body's subject heading number `heading`: as the pass before the page
// found it, or, past the headings that pass kept, looked up now.
std::optional<TocMatch> heading_match(std::string_view line, const TocTable& toc,
                                      std::size_t heading) {
    if (heading < toc.heading_matches.size()) {
        return toc.heading_matches[heading];
    }
    return find_toc_entry(line, toc);
}

// The heading of a subject line whose newline has been cut: its entry's text in the
// entry's anchor, or without an entry the text after "Subject: " as it stands.
void write_subject_heading(Writer& out, std::string_view line, const Settings& settings,
                           const TocTable& toc, std::size_t heading, SectionStats& stats) {
    ++stats.subject_lines;
    std::optional<TocMatch> match = heading_match(line, toc, heading);
    if (settings.digest_subject_html.first) {
        write_text(out, *settings.digest_subject_html.first);
    }
    if (match) {
        bool anchor = settings.link_toc;
        if (anchor) {
            write_text(out, "<A NAME=\"");
            write_anchor_name(out, match->slot);
            write_text(out, "\">");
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

// What the body pass looks at again and again, made once.
struct BodyTests {
    TurningBytes turning;
    BufferSearch at_sign{"@"};
    BufferSearch url_separator{"://"};
};

// True when `text`, a line as peek_line_text gave it from the read buffer, is an ordinary
// body line that the rewrites leave as it is: the page gets it as it stands. The linkers
// change nothing in a line without an at sign or a "://".
bool is_plain_line(std::string_view text, const LineReader& faq, const Settings& settings,
                   bool expect_subject, BodyTests& tests) {
    return !(may_turn(tests.turning, text) &&
             body_line_kind(text, settings, expect_subject) != BodyLine::Ordinary) &&
           !(settings.bullet.first && bullet_applies(text, *settings.bullet.first)) &&
           !(settings.link_mailto && peeked_line_has(tests.at_sign, faq, text)) &&
           !(settings.link_url && peeked_line_has(tests.url_separator, faq, text));
}

// Writes the plain lines gathered so far, before anything else is written or read.
void write_plain_lines(Writer& out, std::string_view& plain) {
    write_text(out, plain);
    plain = {};
}

void write_icon_line(Writer& out, const Settings& settings) {
    write_text(out, "<BR><CENTER>");
    write_text(out, settings.digest_icon ? std::string_view(*settings.digest_icon) : "<HR>");
    write_text(out, "</CENTER><BR>\n");
}

}  // namespace

BodyLine body_line_kind(std::string_view line, const Settings& settings, bool expect_subject) {
    if (settings.rule.first && has_prefix_exact(line, *settings.rule.first)) {
        return BodyLine::Rule;
    }
    if (has_prefix_nocase(line, END_OF_DIGEST_PREFIX)) {
        return BodyLine::EndOfDigest;
    }
    if (settings.use_digest) {
        if (expect_subject && has_prefix_nocase(line, SUBJECT_LINE_PREFIX)) {
            return BodyLine::Subject;
        }
        if (!expect_subject && has_prefix_exact(line, SEPARATOR_PREFIX)) {
            return BodyLine::Separator;
        }
    }
    return BodyLine::Ordinary;
}

TurningBytes turning_bytes(const Settings& settings) {
    TurningBytes turning;
    for (char c : BODY_TURNING_BYTES) {
        turning.bytes[static_cast<unsigned char>(c)] = true;
    }
    if (settings.rule.first) {
        if (settings.rule.first->empty()) {
            turning.every_line = true;
        } else {
            turning.bytes[static_cast<unsigned char>(settings.rule.first->front())] = true;
        }
    }
    return turning;
}

BodyEnd write_body_lines(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                         const Settings& settings, const TocTable& toc, BodyState& state,
                         SectionStats& stats) {
    BodyEnd body_end;
    std::string look_ahead;
    BodyTests tests;
    tests.turning = turning_bytes(settings);
    std::string_view plain;  // plain lines in the read buffer, not yet written
    if (state.drop_next) {
        if (!read_line(faq, line)) {
            return body_end;
        }
        ++stats.body_lines;
        state.drop_next = false;
    }
    for (;;) {
        // Most lines go to the page as they stand: straight from the read buffer.
        std::string_view text;
        if (std::size_t length = peek_line_text(faq, text); length != 0) {
            skip_bytes(faq, length);
            bool as_it_stands = (length == text.size() + 1);  // not ended by CR LF
            if (is_plain_line(text, faq, settings, state.expect_subject, tests)) {
                ++stats.body_lines;
                if (as_it_stands) {
                    // Plain lines in a row lie in the buffer end to end: one copy for all.
                    plain = std::string_view(plain.empty() ? text.data() : plain.data(),
                                             plain.size() + length);
                } else {
                    write_plain_lines(out, plain);
                    write_line(out, text);
                }
                continue;
            }
            write_plain_lines(out, plain);
            line.assign(text);
            line.push_back('\n');
        } else {
            // Before the buffer is read again.
            write_plain_lines(out, plain);
            if (!read_line(faq, line)) {
                break;
            }
        }
        BodyLine kind = body_line_kind(line, settings, state.expect_subject);
        if (kind == BodyLine::Rule) {
            write_rule_replacement(out, settings.rule);
            ++stats.body_lines;
            continue;
        }
        if (kind == BodyLine::EndOfDigest && at_end_of_digest(faq, look_ahead)) {
            strip_newline(line);
            body_end.at_end_of_digest = true;
            body_end.end_line = line;
            stats.end_of_digest_found = true;
            break;
        }
        ++stats.body_lines;
        strip_newline(line);
        if (kind == BodyLine::Subject) {
            write_subject_heading(out, line, settings, toc, state.headings++, stats);
            state.expect_subject = false;
            continue;
        }
        if (kind == BodyLine::Separator) {
            ++stats.separators;
            state.expect_subject = true;
            // The line after a separator, as a rule an empty one, is dropped unseen.
            if (read_line(faq, line)) {
                ++stats.body_lines;
            } else {
                state.drop_next = true;
            }
            write_icon_line(out, settings);
            continue;
        }
        rewrite_inline(line, settings.bullet, settings, scratch);
        write_line(out, line);
    }
    return body_end;
}

BodyEnd write_digest_body(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                          const Settings& settings, const TocTable& toc, SectionStats& stats) {
    if (settings.body_html.first) {
        write_line(out, *settings.body_html.first);
    }
    BodyState state;
    BodyEnd body_end = write_body_lines(faq, line, scratch, out, settings, toc, state, stats);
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
