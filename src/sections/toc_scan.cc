#include "sections/toc_scan.h"

#include <cstdint>
#include <vector>

#include "sections/digest_body.h"
#include "sections/faq_layout.h"
#include "sections/header_blocks.h"

namespace digweave {

namespace {

enum class Stage { Preamble, Body, AfterBody };

// The heading lines kept for their lookup once the table is whole take at most twice the
// room of the entries with a "Subject: " each, and this much more; past that a second pass
// finds the anchors of the rest, so that memory grows with the table alone.
constexpr std::size_t KEPT_SLACK = std::size_t{64} * 1024;

constexpr std::size_t WHOLE_LINE = SIZE_MAX;

// A heading kept for its lookup. Most often the rest of its line is the subject that the
// same line gave the table: then only the bytes before it are kept, and the entry's slot.
struct KeptHeading {
    std::size_t end = 0;  // where its bytes end in TocScan::kept
    std::size_t slot = WHOLE_LINE;
};

// What the pass knows of the FAQ up to the line in hand.
struct TocScan {
    bool collect = true;  // false: the second pass, for the headings that were not kept
    Stage stage = Stage::Preamble;
    std::size_t until_subject = 0;  // lines to go to the one that may hold a subject; 0: none
    bool expect_subject = true;
    bool drop_next = false;              // the line after a separator, which the body drops unseen
    bool after_end_of = false;           // the line before began "End Of "
    std::size_t headings = 0;            // the body's subject headings so far
    std::size_t line_slot = WHOLE_LINE;  // the entry the line in hand gave, if any
    std::size_t line_subject = 0;        // and where its subject begins in the line
    std::string kept;                    // the kept headings' bytes, end to end
    std::vector<KeptHeading> kept_headings;
    bool kept_all = true;
    std::size_t kept_before = 0;  // the second pass: the headings the first one kept
    std::size_t entry_bytes = 0;
    TurningBytes turning;
};

void start_scan(TocScan& scan, const Settings& settings, bool collect) {
    scan.collect = collect;
    scan.stage = settings.preamble == SectionMode::NotPresent ? Stage::Body : Stage::Preamble;
    // The preamble's end line and separators begin with a hyphen, a turning byte too.
    scan.turning = turning_bytes(settings);
}

bool has_room(const TocScan& scan, std::size_t bytes, const TocTable& toc) {
    std::size_t table = scan.entry_bytes + toc.entries.size() * SUBJECT_LINE_PREFIX.size();
    std::size_t taken = scan.kept.size() + scan.kept_headings.size() * sizeof(KeptHeading);
    return taken + bytes + sizeof(KeptHeading) <= 2 * table + KEPT_SLACK;
}

void mark_anchor(TocTable& toc, const std::optional<TocMatch>& match) {
    if (match) {
        toc.anchored[match->slot] = true;
    }
}

void take_heading(TocScan& scan, std::string_view heading, TocTable& toc) {
    std::size_t number = scan.headings++;
    if (scan.collect) {
        std::string_view bytes =
            scan.line_slot == WHOLE_LINE ? heading : heading.substr(0, scan.line_subject);
        if (scan.kept_all && has_room(scan, bytes.size(), toc)) {
            scan.kept.append(bytes);
            scan.kept_headings.push_back(KeptHeading{scan.kept.size(), scan.line_slot});
        } else {
            scan.kept_all = false;
        }
    } else if (number >= scan.kept_before) {
        mark_anchor(toc, find_toc_entry(heading, toc));
    }
}

// One body line, as write_digest_body will take it.
void follow_body(TocScan& scan, std::string_view text, const Settings& settings, TocTable& toc) {
    if (scan.drop_next) {
        scan.drop_next = false;
        return;
    }
    if (scan.after_end_of) {
        scan.after_end_of = false;
        if (has_prefix_nocase(text, END_OF_DIGEST_STARS)) {
            scan.stage = Stage::AfterBody;
            return;
        }
    }
    switch (body_line_kind(text, settings, scan.expect_subject)) {
        case BodyLine::EndOfDigest:
            scan.after_end_of = true;
            return;
        case BodyLine::Subject:
            take_heading(scan, text, toc);
            scan.expect_subject = false;
            return;
        case BodyLine::Separator:
            scan.expect_subject = true;
            scan.drop_next = true;
            return;
        case BodyLine::Rule:
        case BodyLine::Ordinary:
            return;
    }
}

// One line, its line end cut, for the collector and for the section it lies in.
void scan_line(TocScan& scan, std::string_view text, const Settings& settings, TocTable& toc) {
    scan.line_slot = WHOLE_LINE;
    if (scan.collect) {
        if (scan.until_subject != 0) {
            // The line right after a separator is passed over; the subject stands on the next.
            if (--scan.until_subject == 0 && has_prefix_nocase(text, SUBJECT_KEYWORD)) {
                std::size_t begin = skip_white_space(text, SUBJECT_KEYWORD.size());
                std::size_t slots = toc.entries.size();
                add_toc_entry(toc, text.substr(begin));
                if (toc.entries.size() > slots) {
                    scan.entry_bytes += text.size() - begin;
                    scan.line_slot = slots;
                    scan.line_subject = begin;
                }
            }
        } else if (has_prefix_exact(text, SEPARATOR_PREFIX)) {
            scan.until_subject = 2;
        }
    }
    switch (scan.stage) {
        case Stage::Preamble:
            if (has_prefix_exact(text, PREAMBLE_END_LINE)) {
                scan.stage = Stage::Body;
            }
            return;
        case Stage::Body:
            follow_body(scan, text, settings, toc);
            return;
        case Stage::AfterBody:
            return;
    }
}

// No collector's count runs and the body's course waits for no particular line: a line
// whose first byte starts no line that matters changes nothing.
bool nothing_pending(const TocScan& scan) {
    return scan.until_subject == 0 && !scan.drop_next && !scan.after_end_of;
}

void scan_faq(LineReader& faq, std::string& line, const Settings& settings, TocTable& toc,
              TocScan& scan) {
    for (;;) {
        // While nothing is pending, most lines are passed over by their first byte alone,
        // where they lie in the read buffer.
        if (nothing_pending(scan) && !scan.turning.every_line) {
            skip_unmarked_lines(faq, scan.turning.bytes);
        }
        // The others are looked at there too; only one that does not lie there whole is
        // copied.
        std::string_view text;
        std::size_t length = peek_line_text(faq, text);
        if (length != 0) {
            skip_bytes(faq, length);
        } else if (read_line(faq, line)) {
            strip_newline(line);
            text = line;
        } else {
            return;
        }
        if (nothing_pending(scan) && !may_turn(scan.turning, text)) {
            continue;
        }
        scan_line(scan, text, settings, toc);
        // The second pass has nothing to collect, so it stops with the body.
        if (!scan.collect && scan.stage == Stage::AfterBody) {
            return;
        }
    }
}

}  // namespace

void collect_toc(LineReader& faq, std::string& line, const Settings& settings, TocTable& toc) {
    TocScan scan;
    start_scan(scan, settings, true);
    scan_faq(faq, line, settings, toc, scan);
    finish_toc(toc);
    if (toc.entries.empty() || faq.failed) {
        return;
    }
    toc.anchored.assign(toc.entries.size(), false);
    toc.heading_matches.reserve(scan.kept_headings.size());
    std::size_t begin = 0;
    for (const KeptHeading& heading : scan.kept_headings) {
        std::string_view bytes = std::string_view(scan.kept).substr(begin, heading.end - begin);
        begin = heading.end;
        if (heading.slot != WHOLE_LINE) {
            // The entry is the rest of the line folded, and the lookup folds the line anyway.
            line.assign(bytes);
            line += toc.entries[heading.slot];
            bytes = line;
        }
        std::optional<TocMatch> match = find_toc_entry(bytes, toc);
        toc.heading_matches.push_back(match);
        mark_anchor(toc, match);
    }
    if (scan.kept_all) {
        return;
    }
    std::size_t kept = scan.kept_headings.size();
    scan = TocScan{};
    if (!rewind_reader(faq)) {
        return;
    }
    skip_header_blocks(faq, line, settings);
    start_scan(scan, settings, false);
    scan.kept_before = kept;
    scan_faq(faq, line, settings, toc, scan);
}

}  // namespace digweave
