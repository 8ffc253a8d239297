#include "faq/digest_body.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "faq/body_course.h"
#include "faq/layout.h"
#include "markup/bullet.h"
#include "markup/line_origin.h"
#include "markup/message_ids.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

// Where the next "&", "<" or ">" stands in the read buffer: the nearest of three searches,
// so that a line before it is told by one comparison.
struct MarkupSearch {
    std::array<BufferSearch, 3> bytes{BufferSearch{"&"}, BufferSearch{"<"}, BufferSearch{">"}};
    const char* next = nullptr;
    std::size_t fills = SIZE_MAX;
};

// True when `text`, a line as peek_line_text gave it from the read buffer, holds "&", "<"
// or ">".
bool peeked_line_has_markup(MarkupSearch& search, const LineReader& faq, std::string_view text) {
    if (search.fills != faq.fills || search.next < text.data()) {
        search.next = nullptr;
        for (BufferSearch& byte : search.bytes) {
            peeked_line_has(byte, faq, text);  // brings its occurrence up to the line
            if (search.next == nullptr || byte.next < search.next) {
                search.next = byte.next;
            }
        }
        search.fills = faq.fills;
    }
    return search.next < text.data() + text.size();
}

// Where the next "&", "<" or ">" stands at or after the reader's next unread byte.
const char* next_markup(MarkupSearch& search, const LineReader& faq) {
    const char* next = nullptr;
    for (BufferSearch& byte : search.bytes) {
        const char* at = next_in_buffer(byte, faq);
        if (next == nullptr || at < next) {
            next = at;
        }
    }
    return next;
}

// The first bytes of the lines that a run of plain lines stops at, while a subject is due
// and while none is: those of the lines the course may tell apart, and those of a bullet.
struct PlainRunStarts {
    bool runs = false;  // false: any line may be a rule line or a bullet
    std::array<bool, 256> subject_due{};
    std::array<bool, 256> no_subject_due{};
};

PlainRunStarts plain_run_starts(const BodyLineStarts& starts, const Settings& settings) {
    PlainRunStarts plain;
    const std::optional<std::string>& marker = settings.bullet.first;
    plain.runs = !starts.every_line && !(marker && marker->empty());
    plain.subject_due = starts.subject_due;
    plain.no_subject_due = starts.no_subject_due;
    for (std::size_t c = 0; c < 256; ++c) {
        auto byte = static_cast<unsigned char>(c);
        bool bullet = marker && byte != '\n' &&
                      (is_white_space(byte) ||
                       fold_lower(static_cast<char>(byte)) == fold_lower(marker->front()));
        plain.subject_due[c] = plain.subject_due[c] || bullet;
        plain.no_subject_due[c] = plain.no_subject_due[c] || bullet;
    }
    return plain;
}

// What the body pass looks at again and again, made once.
struct BodyPass {
    const Settings& settings;
    const Subjects& subjects;
    SectionStats& stats;
    BodyCourse course{};
    BodyLineStarts starts{};
    PlainRunStarts plain_starts{};
    TriggerSearch search{};
    MarkupSearch markup{};
    LineOrigin origin{};
    // Whether the line in hand holds "&", "<" or ">", and what the linkers look for, when the
    // searches in the buffer told.
    std::optional<bool> line_markup{};
    LineTriggers line_triggers{};
    std::size_t headings = 0;   // the subject headings so far
    std::size_t next_slot = 0;  // with TOC_FROM_HEADINGS: the slot of the next heading
    // An "End Of " line, held until the line after it says whether it ends the digest.
    std::string held{};
    bool holding = false;
    LineRewrites rewrites{};
    LineRewrites message_id_rewrites{};  // without mail links
    MessageIdLines message_ids{};        // with LINK_MAILTO
    bool read_line_message_ids = false;  // of the line in hand, when read_line took it
};

// Whether `text`, the ordinary line in hand, gets no mail links; judged only when it may.
bool line_holds_message_ids(BodyPass& pass, std::string_view text) {
    const LineTriggers& triggers = pass.line_triggers;
    if (!triggers.known) {
        return pass.read_line_message_ids;
    }
    return triggers.at_sign && peeked_line_holds_message_ids(pass.message_ids, text);
}

// The entry of the body's next subject heading: with TOC_FROM_HEADINGS the slot that the
// heading gave, its whole subject; otherwise the match that the pass before the page found,
// or, past the headings that pass kept, the match looked up now.
std::optional<TocMatch> heading_match(std::string_view line, BodyPass& pass) {
    std::size_t heading = pass.headings++;
    const Subjects& subjects = pass.subjects;
    if (subjects.from_headings) {
        std::string_view subject = subject_text(line);
        if (subject.empty()) {
            return std::nullopt;
        }
        return TocMatch{pass.next_slot++, line.size() - subject.size(), subject.size()};
    }
    if (heading < subjects.heading_matches.size()) {
        return subjects.heading_matches[heading];
    }
    return find_toc_entry(line, subjects.toc);
}

// The heading of a subject line: its entry's text in the entry's anchor, or without an entry
// the text after "Subject: " as it stands.
void write_subject_heading(Writer& out, std::string_view line, BodyPass& pass) {
    const Settings& settings = pass.settings;
    ++pass.stats.subject_lines;
    std::optional<TocMatch> match = heading_match(line, pass);
    start_line_origin(pass.origin, line);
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
        write_line_part(out, line, pass.origin, match->offset, match->offset + match->length);
        if (anchor) {
            write_text(out, "</A>");
        } else {
            ++pass.stats.subjects_without_anchor;
        }
    } else {
        write_line_part(out, line, pass.origin, SUBJECT_LINE_PREFIX.size(), line.size());
        ++pass.stats.subjects_without_anchor;
    }
    if (settings.digest_subject_html.second) {
        write_text(out, *settings.digest_subject_html.second);
    }
    write_char(out, '\n');
}

void write_icon_line(Writer& out, const Settings& settings) {
    write_text(out, "<BR><CENTER>");
    write_text(out, settings.digest_icon ? std::string_view(*settings.digest_icon) : "<HR>");
    write_text(out, "</CENTER><BR>\n");
}

// `text` is the line, which `line` may hold already; `markup`: whether it holds "&", "<" or
// ">", where that is known.
void write_ordinary_line(Writer& out, std::string_view text, std::string& line,
                         std::string& scratch, BodyPass& pass, std::optional<bool> markup,
                         const LineRewrites& rewrites, const LineTriggers& triggers) {
    if (markup) {
        start_line_origin(pass.origin, text, *markup);
    } else {
        start_line_origin(pass.origin, text);
    }
    write_rewritten_line(out, text, line, rewrites, scratch, pass.origin, triggers);
}

// True when `text`, a line as peek_line_text gave it from the read buffer, is an ordinary
// body line that the rewrites leave as it is: the page gets it as it stands. The linkers
// change nothing in a line without an at sign or a "://".
bool is_plain_line(std::string_view text, const LineReader& faq, BodyPass& pass) {
    LineTriggers& triggers = pass.line_triggers;
    find_peeked_triggers(triggers, pass.search, faq, text, pass.rewrites);
    return !triggers.at_sign && !triggers.url_separator &&
           triggers.bullet_end == std::string_view::npos &&
           !may_matter(pass.course, pass.starts, text);
}

// Takes the plain lines that lie in the read buffer from its next unread byte on, up to the
// first that may not be plain (which the caller then looks at whole), and adds them to
// `plain`: they are told by their first byte alone, before the next byte that a rewrite
// looks for.
void take_plain_run(LineReader& faq, BodyPass& pass, bool follow_markup, std::string_view& plain) {
    const Settings& settings = pass.settings;
    const char* stop = faq.buffer.get() + faq.end;
    if (settings.link_mailto) {
        stop = std::min(stop, next_in_buffer(pass.search.at_sign, faq));
    }
    if (settings.link_url) {
        stop = std::min(stop, next_in_buffer(pass.search.url_separator, faq));
    }
    if (follow_markup) {
        stop = std::min(stop, next_markup(pass.markup, faq));
    }
    const std::array<bool, 256>& starts =
        pass.course.subject_due ? pass.plain_starts.subject_due : pass.plain_starts.no_subject_due;
    std::string_view run = take_unmarked_lines(faq, starts, stop, pass.stats.body_lines);
    if (!run.empty()) {
        plain =
            std::string_view(plain.empty() ? run.data() : plain.data(), plain.size() + run.size());
    }
}

// Writes the plain lines gathered so far, before anything else is written or read.
void write_plain_lines(Writer& out, std::string_view& plain) {
    write_text(out, plain);
    plain = {};
}

// One body line that is not plain, its line end cut: `text`, which is the peeked line in the
// read buffer or `line`. False once the digest has ended.
bool take_body_line(Writer& out, std::string_view text, std::string& line, std::string& scratch,
                    BodyPass& pass) {
    // A line that the course cannot tell from an ordinary one by its first byte is one.
    BodyLine kind = may_matter(pass.course, pass.starts, text)
                        ? next_body_line(pass.course, text, pass.settings)
                        : BodyLine::Ordinary;
    if (kind == BodyLine::EndOfDigest) {
        return false;
    }
    if (pass.holding) {
        // The "End Of " line held back was an ordinary line after all.
        pass.holding = false;
        ++pass.stats.body_lines;
        // An "End Of " line is no header line, nor folded.
        write_ordinary_line(out, pass.held, pass.held, scratch, pass, std::nullopt, pass.rewrites,
                            LineTriggers{});
    }
    switch (kind) {
        case BodyLine::EndOfCandidate:
            pass.held.assign(text);
            pass.holding = true;
            return true;
        case BodyLine::Rule:
            write_rule_replacement(out, pass.settings.rule);
            break;
        case BodyLine::Subject:
            write_subject_heading(out, text, pass);
            break;
        case BodyLine::Separator:
            ++pass.stats.separators;
            write_icon_line(out, pass.settings);
            break;
        case BodyLine::Dropped:
            break;
        case BodyLine::Ordinary:
        case BodyLine::EndOfDigest:
            write_ordinary_line(
                out, text, line, scratch, pass, pass.line_markup,
                line_holds_message_ids(pass, text) ? pass.message_id_rewrites : pass.rewrites,
                pass.line_triggers);
            break;
    }
    ++pass.stats.body_lines;
    return true;
}

}  // namespace

BodyEnd write_digest_body(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                          const Settings& settings, const Subjects& subjects, SectionStats& stats) {
    write_line_if_set(out, settings.body_html.first);
    BodyPass pass{settings, subjects, stats, BodyCourse{}, body_line_starts(settings, true)};
    pass.plain_starts = plain_run_starts(pass.starts, settings);
    pass.origin = make_line_origin(settings.escape_text, stats.byte_counts);
    bool follow_markup = follows_markup(pass.origin);
    pass.rewrites = make_line_rewrites(settings.bullet, settings);
    pass.message_id_rewrites = without_mail_links(pass.rewrites);
    start_message_id_lines(pass.message_ids, faq);
    std::string_view plain;  // plain lines in the read buffer, not yet written
    for (;;) {
        // Most lines go to the page as they stand: straight from the read buffer.
        if (pass.plain_starts.runs && !awaits_next_line(pass.course)) {
            take_plain_run(faq, pass, follow_markup, plain);
        }
        std::string_view text;
        if (std::size_t length = peek_line_text(faq, text); length != 0) {
            skip_bytes(faq, length);
            bool markup = follow_markup && peeked_line_has_markup(pass.markup, faq, text);
            if (is_plain_line(text, faq, pass)) {
                ++stats.body_lines;
                if (markup) {
                    // All of it the FAQ's: its "&", "<" and ">" are escaped with ESCAPE_TEXT,
                    // and counted.
                    write_plain_lines(out, plain);
                    start_line_origin(pass.origin, text, true);
                    write_faq_line(out, text, pass.origin);
                } else if (length == text.size() + 1) {
                    // Plain lines in a row lie in the buffer end to end: one copy for all.
                    plain = std::string_view(plain.empty() ? text.data() : plain.data(),
                                             plain.size() + length);
                } else {
                    // Ended by CR LF, which the page writes as "\n".
                    write_plain_lines(out, plain);
                    write_line(out, text);
                }
                continue;
            }
            write_plain_lines(out, plain);
            pass.line_markup = markup;
        } else {
            // Before the buffer is read again.
            write_plain_lines(out, plain);
            if (settings.link_mailto) {
                judge_before_read(pass.message_ids, faq);
            }
            if (!read_line(faq, line)) {
                break;
            }
            strip_newline(line);
            text = line;
            pass.read_line_message_ids =
                settings.link_mailto && read_line_holds_message_ids(pass.message_ids, faq, text);
            pass.line_markup = std::nullopt;
            pass.line_triggers = LineTriggers{};
        }
        if (!take_body_line(out, text, line, scratch, pass)) {
            break;
        }
    }
    BodyEnd body_end;
    if (pass.holding) {
        // The digest ended at the held "End Of " line: by its stars, or by the end of the FAQ.
        body_end.at_end_of_digest = true;
        body_end.end_line = std::move(pass.held);
        stats.end_of_digest_found = true;
    }
    stats.markup_lines += pass.origin.markup_lines;
    write_line_if_set(out, settings.body_html.second);
    return body_end;
}

void write_trailer(Writer& out, const Settings& settings, const BodyEnd& body_end,
                   SectionStats& stats) {
    if (settings.trailer == SectionMode::Include && body_end.at_end_of_digest) {
        LineOrigin origin = make_line_origin(settings.escape_text, stats.byte_counts);
        start_line_origin(origin, body_end.end_line);
        write_faq_line(out, body_end.end_line, origin);
        stats.markup_lines += origin.markup_lines;
    }
}

}  // namespace digweave
