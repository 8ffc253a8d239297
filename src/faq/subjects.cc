#include "faq/subjects.h"

#include <array>
#include <cstdint>

#include "faq/layout.h"
#include "faq/line_walker.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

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
    SubjectWatch watch;
    std::size_t headings = 0;            // the body's subject headings so far
    std::size_t line_slot = WHOLE_LINE;  // the entry the line in hand gave, if any
    std::size_t line_subject = 0;        // and where its subject begins in the line
    std::string kept;                    // the kept headings' bytes, end to end
    std::vector<KeptHeading> kept_headings;
    bool kept_all = true;
    std::size_t kept_before = 0;  // the second pass: the headings the first one kept
    std::size_t entry_bytes = 0;
};

void start_scan(TocScan& scan, const Settings& settings, bool collect) {
    scan.collect = collect;
    scan.from_headings = settings.toc_from_headings;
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

// The collector of the lines after hyphens reads on after the body; the second pass does not.
bool collects_after_hyphens(const TocScan& scan) {
    return scan.collect && !scan.from_headings;
}

void scan_faq(LineReader& faq, const Settings& settings, Subjects& subjects, TocScan& scan) {
    WalkOptions options;
    options.rewrites = false;
    options.after_body = collects_after_hyphens(scan);
    if (collects_after_hyphens(scan)) {
        options.watched[static_cast<unsigned char>(SEPARATOR_PREFIX.front())] = true;
    }
    LineWalker walker;
    open_walker(walker, faq, settings, options);
    for (;;) {
        // The collector looks at the line or two after a line of hyphens, whatever they are.
        walker.want_next_line = scan.watch.until_subject != 0;
        LineKind kind = next_line(walker);
        switch (kind) {
            case LineKind::End:
                return;
            case LineKind::PostingStart:
            case LineKind::BlockStart:
            case LineKind::BlockEnd:
            case LineKind::Header:
            case LineKind::HeaderEnd:
            // Lines that no line of hyphens comes before, and that begin with none.
            case LineKind::Run:
                continue;
            default:
                break;
        }
        std::string_view text = walker.text;
        scan.line_slot = WHOLE_LINE;
        if (collects_after_hyphens(scan)) {
            collect_subject(scan, text, subjects.toc);
            if (kind == LineKind::Separator && walker.dropped) {
                collect_subject(scan, walker.dropped_text, subjects.toc);
            }
        }
        if (kind == LineKind::Subject) {
            if (scan.from_headings) {
                add_toc_entry(subjects.toc, heading_subject(text, settings));
            } else {
                take_heading(scan, text, subjects);
            }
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

void collect_toc(LineReader& faq, const Settings& settings, Subjects& subjects) {
    subjects.from_headings = settings.toc_from_headings;
    TocScan scan;
    start_scan(scan, settings, true);
    scan_faq(faq, settings, subjects, scan);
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
    start_scan(scan, settings, false);
    scan.kept_before = kept;
    scan_faq(faq, settings, subjects, scan);
}

bool has_anchor(const Subjects& subjects, std::size_t slot) {
    return subjects.anchored.empty() ||
           (slot < subjects.anchored.size() && subjects.anchored[slot]);
}

}  // namespace digweave
