#include "faq/subjects.h"

#include <array>
#include <cstdint>

#include "faq/body_course.h"
#include "faq/header_blocks.h"
#include "faq/layout.h"
#include "faq/preamble.h"
#include "text/line_tests.h"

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
    bool from_headings = false;
    Stage stage = Stage::Preamble;
    std::string_view preamble_end;  // what the preamble's end line begins with
    SubjectWatch watch;
    BodyCourse course;
    std::size_t headings = 0;            // the body's subject headings so far
    std::size_t line_slot = WHOLE_LINE;  // the entry the line in hand gave, if any
    std::size_t line_subject = 0;        // and where its subject begins in the line
    std::string kept;                    // the kept headings' bytes, end to end
    std::vector<KeptHeading> kept_headings;
    bool kept_all = true;
    std::size_t kept_before = 0;  // the second pass: the headings the first one kept
    std::size_t entry_bytes = 0;
    // The first bytes of the lines that may matter while nothing awaits the next line: a
    // separator's for the collector, and in the body those of the course's lines too.
    std::array<bool, 256> outside_body{};
    std::array<bool, 256> body_subject_due{};
    std::array<bool, 256> body_no_subject_due{};
};

void start_scan(TocScan& scan, const Settings& settings, bool collect) {
    scan.collect = collect;
    scan.from_headings = settings.toc_from_headings;
    scan.stage = settings.preamble == SectionMode::NotPresent ? Stage::Body : Stage::Preamble;
    scan.preamble_end = preamble_end_text(settings);
    // Rule lines change nothing in the course, whatever they begin with.
    BodyLineStarts starts = body_line_starts(settings, false);
    scan.body_subject_due = starts.subject_due;
    scan.body_no_subject_due = starts.no_subject_due;
    if (!scan.preamble_end.empty()) {
        scan.outside_body[static_cast<unsigned char>(scan.preamble_end[0])] = true;
    }
    // The collector looks out for lines of hyphens everywhere.
    if (!scan.from_headings) {
        for (auto* table :
             {&scan.outside_body, &scan.body_subject_due, &scan.body_no_subject_due}) {
            (*table)[static_cast<unsigned char>(SEPARATOR_PREFIX[0])] = true;
        }
    }
}

bool has_room(const TocScan& scan, std::size_t bytes, const TocTable& toc) {
    std::size_t table = scan.entry_bytes + toc.entries.size() * SUBJECT_LINE_PREFIX.size();
    std::size_t taken = scan.kept.size() + scan.kept_headings.size() * sizeof(KeptHeading);
    return taken + bytes + sizeof(KeptHeading) <= 2 * table + KEPT_SLACK;
}

void mark_anchor(Subjects& subjects, const std::optional<TocMatch>& match) {
    if (match) {
        subjects.anchored[match->slot] = true;
    }
}

void take_heading(TocScan& scan, std::string_view heading, Subjects& subjects) {
    std::size_t number = scan.headings++;
    if (scan.collect) {
        std::string_view bytes =
            scan.line_slot == WHOLE_LINE ? heading : heading.substr(0, scan.line_subject);
        if (scan.kept_all && has_room(scan, bytes.size(), subjects.toc)) {
            scan.kept.append(bytes);
            scan.kept_headings.push_back(KeptHeading{scan.kept.size(), scan.line_slot});
        } else {
            scan.kept_all = false;
        }
    } else if (number >= scan.kept_before) {
        mark_anchor(subjects, find_toc_entry(heading, subjects.toc));
    }
}

// The collector: a "Subject:" line where the watch looks gives the next entry.
void collect_subject(TocScan& scan, std::string_view text, TocTable& toc) {
    if (!takes_subject_line(scan.watch, text)) {
        return;
    }
    std::string_view subject = subject_text(text);
    std::size_t slots = toc.entries.size();
    add_toc_entry(toc, subject);
    if (toc.entries.size() > slots) {
        scan.entry_bytes += subject.size();
        scan.line_slot = slots;
        scan.line_subject = text.size() - subject.size();
    }
}

// One line, its line end cut, for the collector and for the part of the FAQ it lies in.
void scan_line(TocScan& scan, std::string_view text, const Settings& settings, Subjects& subjects) {
    scan.line_slot = WHOLE_LINE;
    if (scan.collect && !scan.from_headings) {
        collect_subject(scan, text, subjects.toc);
    }
    switch (scan.stage) {
        case Stage::Preamble:
            if (has_prefix_exact(text, scan.preamble_end)) {
                scan.stage = Stage::Body;
            }
            return;
        case Stage::Body:
            switch (next_body_line(scan.course, text, settings)) {
                case BodyLine::Subject:
                    if (scan.from_headings) {
                        add_toc_entry(subjects.toc, subject_text(text));
                    } else {
                        take_heading(scan, text, subjects);
                    }
                    return;
                case BodyLine::EndOfDigest:
                    scan.stage = Stage::AfterBody;
                    return;
                default:
                    return;
            }
        case Stage::AfterBody:
            return;
    }
}

// No collector's count runs, the body's course awaits no particular line, and the preamble
// does not end at whatever line comes: a line whose first byte starts no line that matters
// changes nothing.
bool nothing_pending(const TocScan& scan) {
    return scan.watch.until_subject == 0 && !awaits_next_line(scan.course) &&
           !(scan.stage == Stage::Preamble && scan.preamble_end.empty());
}

const std::array<bool, 256>& line_starts_now(const TocScan& scan) {
    if (scan.stage != Stage::Body) {
        return scan.outside_body;
    }
    return scan.course.subject_due ? scan.body_subject_due : scan.body_no_subject_due;
}

void scan_faq(LineReader& faq, std::string& line, const Settings& settings, Subjects& subjects,
              TocScan& scan) {
    for (;;) {
        // While nothing is pending, most lines are passed over by their first byte alone,
        // where they lie in the read buffer.
        if (nothing_pending(scan)) {
            skip_unmarked_lines(faq, line_starts_now(scan));
        }
        // The others are looked at there too; only one that does not lie there whole is
        // copied.
        std::string_view text;
        if (std::size_t length = peek_line_text(faq, text); length != 0) {
            skip_bytes(faq, length);
        } else if (read_line(faq, line)) {
            strip_newline(line);
            text = line;
        } else {
            return;
        }
        if (nothing_pending(scan) &&
            (text.empty() || !line_starts_now(scan)[static_cast<unsigned char>(text.front())])) {
            continue;
        }
        scan_line(scan, text, settings, subjects);
        // Only the collector of the lines after hyphens goes on after the body.
        if ((!scan.collect || scan.from_headings) && scan.stage == Stage::AfterBody) {
            return;
        }
    }
}

// Every kept heading looked up: `heading_matches` and the anchors they give.
void look_up_kept_headings(const TocScan& scan, Subjects& subjects) {
    const TocTable& toc = subjects.toc;
    subjects.heading_matches.assign(scan.kept_headings.size(), std::nullopt);
    std::string line;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < scan.kept_headings.size(); ++i) {
        const KeptHeading& heading = scan.kept_headings[i];
        std::string_view bytes = std::string_view(scan.kept).substr(begin, heading.end - begin);
        begin = heading.end;
        if (heading.slot != WHOLE_LINE) {
            // The entry is the rest of the line folded, and the lookup folds the line anyway.
            line.assign(bytes);
            line += toc_entry(toc, heading.slot);
            bytes = line;
        }
        subjects.heading_matches[i] = find_toc_entry(bytes, toc);
        mark_anchor(subjects, subjects.heading_matches[i]);
    }
}

}  // namespace

bool takes_subject_line(SubjectWatch& watch, std::string_view line) {
    if (watch.until_subject == 0) {
        if (has_prefix_exact(line, SEPARATOR_PREFIX)) {
            watch.until_subject = 2;
        }
        return false;
    }
    if (watch.until_subject == 2 && is_blank(line)) {
        watch.until_subject = 1;
        return false;
    }
    watch.until_subject = 0;
    return has_prefix_nocase(line, SUBJECT_KEYWORD);
}

void collect_toc(LineReader& faq, std::string& line, const Settings& settings, Subjects& subjects) {
    subjects.from_headings = settings.toc_from_headings;
    TocScan scan;
    start_scan(scan, settings, true);
    scan_faq(faq, line, settings, subjects, scan);
    finish_toc(subjects.toc);
    // Every heading's slot is its own, so every slot is anchored.
    if (subjects.from_headings || subjects.toc.entries.empty() || faq.failed) {
        return;
    }
    subjects.anchored.assign(subjects.toc.entries.size(), false);
    look_up_kept_headings(scan, subjects);
    if (scan.kept_all) {
        return;
    }
    // The headings that were not kept: a second pass finds their anchors.
    std::size_t kept = scan.kept_headings.size();
    scan = TocScan{};
    if (!rewind_reader(faq)) {
        return;
    }
    skip_header_blocks(faq, line, settings);
    start_scan(scan, settings, false);
    scan.kept_before = kept;
    scan_faq(faq, line, settings, subjects, scan);
}

bool has_anchor(const Subjects& subjects, std::size_t slot) {
    return subjects.anchored.empty() ||
           (slot < subjects.anchored.size() && subjects.anchored[slot]);
}

}  // namespace digweave
