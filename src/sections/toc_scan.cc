#include "sections/toc_scan.h"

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

// What the pass knows of the FAQ up to the line in hand.
struct TocScan {
    bool collect = true;  // false: the second pass, for the headings that were not kept
    Stage stage = Stage::Preamble;
    std::size_t until_subject = 0;  // lines to go to the one that may hold a subject; 0: none
    bool expect_subject = true;
    bool drop_next = false;     // the line after a separator, which the body drops unseen
    bool after_end_of = false;  // the line before began "End Of "
    std::size_t headings = 0;   // the body's subject headings so far
    std::string kept;           // heading lines, newline cut, end to end
    std::vector<std::size_t> kept_ends;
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

bool has_room(const TocScan& scan, std::string_view heading, const TocTable& toc) {
    std::size_t table = scan.entry_bytes + toc.entries.size() * SUBJECT_LINE_PREFIX.size();
    return scan.kept.size() + heading.size() <= 2 * table + KEPT_SLACK;
}

void mark_anchor(TocTable& toc, const std::optional<TocMatch>& match) {
    if (match) {
        toc.anchored[match->slot] = true;
    }
}

void take_heading(TocScan& scan, std::string_view heading, TocTable& toc) {
    std::size_t number = scan.headings++;
    if (scan.collect) {
        if (scan.kept_all && has_room(scan, heading, toc)) {
            scan.kept.append(heading);
            scan.kept_ends.push_back(scan.kept.size());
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
    if (scan.collect) {
        if (scan.until_subject != 0) {
            // The line right after a separator is passed over; the subject stands on the next.
            if (--scan.until_subject == 0 && has_prefix_nocase(text, SUBJECT_KEYWORD)) {
                std::string_view subject =
                    text.substr(skip_white_space(text, SUBJECT_KEYWORD.size()));
                scan.entry_bytes += subject.size();
                add_toc_entry(toc, subject);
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

// A line that changes nothing: no collector's count runs, the body's course goes on as it
// was, and its first byte starts no line that matters.
bool passes_unseen(const TocScan& scan, std::string_view text) {
    return scan.until_subject == 0 && !scan.drop_next && !scan.after_end_of &&
           !may_turn(scan.turning, text);
}

void scan_faq(LineReader& faq, std::string& line, const Settings& settings, TocTable& toc,
              TocScan& scan) {
    for (;;) {
        // Lines are looked at where they lie in the read buffer; only one that does not lie
        // there whole is copied.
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
        if (passes_unseen(scan, text)) {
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
    toc.heading_matches.reserve(scan.kept_ends.size());
    std::size_t begin = 0;
    for (std::size_t end : scan.kept_ends) {
        std::optional<TocMatch> match =
            find_toc_entry(std::string_view(scan.kept).substr(begin, end - begin), toc);
        toc.heading_matches.push_back(match);
        mark_anchor(toc, match);
        begin = end;
    }
    if (scan.kept_all) {
        return;
    }
    std::size_t kept = scan.kept_ends.size();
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
