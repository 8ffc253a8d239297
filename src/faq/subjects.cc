#include "faq/subjects.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "faq/layout.h"
#include "faq/line_walker.h"
#include "text/line_tests.h"
#include "text/section_numbers.h"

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

// With TOC_LOOSE_MATCH, the lines that may hold contents entries wait until every heading is
// known, within this many bytes; real contents lists take some tens of KiB.
constexpr std::size_t ENTRY_LINES_KEPT = std::size_t{4} * 1024 * 1024;

constexpr std::size_t PREAMBLE_LINE = SIZE_MAX;  // an entry line's message: none

// A line kept for the entries: of the preamble, or of a message that may be a contents list.
struct EntryLine {
    std::size_t begin = 0;  // its bytes in TocScan::entry_text
    std::size_t end = 0;
    LinePlace place;
    std::size_t message = PREAMBLE_LINE;  // the slot of its message's heading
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
    // TOC_LOOSE_MATCH: the lines that may hold entries, and the message in hand.
    bool loose = false;
    std::string entry_text;            // whole runs of lines, or lines one by one
    std::size_t entry_line_bytes = 0;  // the bytes of the lines kept, what the bound counts
    std::vector<EntryLine> entry_lines;
    std::size_t message = PREAMBLE_LINE;
    bool in_contents_message = false;  // the message in hand may be a contents list
    std::size_t lines_not_kept = 0;
};

void start_scan(TocScan& scan, const Settings& settings, bool collect) {
    scan.collect = collect;
    scan.loose = settings.toc_loose_match;
    scan.from_headings = settings.toc_from_headings || scan.loose;
}

// Keeps the line whose bytes are at [begin, end) of TocScan::entry_text.
void add_entry_line(TocScan& scan, std::size_t begin, std::size_t end, LinePlace place) {
    scan.entry_line_bytes += end - begin;
    scan.entry_lines.push_back(
        EntryLine{begin, end, place, scan.in_contents_message ? scan.message : PREAMBLE_LINE});
}

void keep_entry_line(TocScan& scan, std::string_view text, LinePlace place) {
    if (scan.entry_line_bytes + text.size() > ENTRY_LINES_KEPT) {
        ++scan.lines_not_kept;
        return;
    }
    std::size_t begin = scan.entry_text.size();
    scan.entry_text.append(text);
    add_entry_line(scan, begin, scan.entry_text.size(), place);
}

// The lines of a run, each kept: the run in one piece when all of it fits.
void keep_run_lines(TocScan& scan, const LineWalker& walker) {
    std::string_view run = walker.run;
    const bool whole = scan.entry_line_bytes + run.size() <= ENTRY_LINES_KEPT;
    const std::size_t base = scan.entry_text.size();
    if (whole) {
        scan.entry_text.append(run);
    }
    std::size_t number = walker.run_first_line;
    std::size_t begin = 0;
    while (begin < run.size()) {
        std::size_t next = 0;
        std::string_view line = line_at(run, begin, next);
        LinePlace place{walker.file, number++};
        if (whole) {
            add_entry_line(scan, base + begin, base + begin + line.size(), place);
        } else {
            keep_entry_line(scan, line, place);
        }
        begin = next;
    }
}

// True when the word whose last byte is at `last` is `word`, in any case.
bool word_ends_at(std::string_view heading, std::size_t last, std::string_view word) {
    const std::size_t end = last + 1;
    if (end < word.size()) {
        return false;
    }
    const std::size_t begin = end - word.size();
    return (begin == 0 || !is_letter_or_digit(static_cast<unsigned char>(heading[begin - 1]))) &&
           (end == heading.size() ||
            !is_letter_or_digit(static_cast<unsigned char>(heading[end]))) &&
           has_prefix_nocase(heading.substr(begin), word);
}

// A message whose heading names a contents list ("Table of Contents", "Index"): its lines
// are looked at as entries. Only the bytes those words end with are looked for.
bool names_a_contents_list(std::string_view heading) {
    constexpr std::string_view CONTENTS = "contents";
    constexpr std::string_view INDEX = "index";
    for (char last : {'s', 'S', 'x', 'X'}) {
        std::string_view word = (last == 's' || last == 'S') ? CONTENTS : INDEX;
        for (std::size_t at = heading.find(last); at != std::string_view::npos;
             at = heading.find(last, at + 1)) {
            if (word_ends_at(heading, at, word)) {
                return true;
            }
        }
    }
    return false;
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

// TOC_LOOSE_MATCH: the preamble's lines, and those of a message that may be a contents list,
// wait for the headings.
void take_entry_lines(TocScan& scan, const LineWalker& walker, LineKind kind) {
    bool in_message = walker.block == Block::Body && scan.in_contents_message;
    if (walker.run_lines > 0 && (in_message || walker.block == Block::Preamble)) {
        if (walker.block == Block::Preamble) {
            scan.in_contents_message = false;
        }
        keep_run_lines(scan, walker);
    }
    switch (kind) {
        case LineKind::Preamble:
            scan.in_contents_message = false;
            keep_entry_line(scan, walker.text, LinePlace{walker.file, walker.line_number});
            break;
        case LineKind::Body:
            if (in_message) {
                keep_entry_line(scan, walker.text, LinePlace{walker.file, walker.line_number});
            }
            break;
        case LineKind::PostingStart:
        case LineKind::Trailer:
            scan.in_contents_message = false;
            break;
        default:
            break;
    }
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
        if (scan.loose) {
            take_entry_lines(scan, walker, kind);
        }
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
                std::string_view subject = heading_subject(text, settings);
                std::size_t slots = subjects.toc.entries.size();
                add_toc_entry(subjects.toc, subject);
                if (scan.loose && subjects.toc.entries.size() > slots) {
                    add_loose_heading(subjects.loose_headings, subject);
                    scan.message = slots;
                    scan.in_contents_message = names_a_contents_list(subject);
                }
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

std::string_view entry_line(const TocScan& scan, std::size_t index) {
    const EntryLine& line = scan.entry_lines[index];
    return std::string_view(scan.entry_text).substr(line.begin, line.end - line.begin);
}

// A line that begins the next entry rather than going on with the one before: a section
// number, or a lettered item ("A. Unix", "b) Mac") of the entry's list.
bool begins_an_entry(std::string_view line) {
    if (section_number_at(line)) {
        return true;
    }
    std::size_t first = skip_white_space(line, 0);
    return first + 2 < line.size() && is_letter(static_cast<unsigned char>(line[first])) &&
           (line[first + 1] == '.' || line[first + 1] == ')') &&
           is_white_space(static_cast<unsigned char>(line[first + 2]));
}

// The entries among the kept lines, each with the lines that continue it, matched to the
// headings: every entry of the preamble, and those of a message most of whose lines (three
// at least) name headings of other messages.
void match_entries(const TocScan& scan, Subjects& subjects) {
    LooseMatchNotes& notes = subjects.loose_notes;
    notes.lines_not_kept = scan.lines_not_kept;
    std::vector<bool> named(subjects.toc.entries.size(), false);
    std::vector<EntryLink> message_links;
    std::string entry;
    std::size_t lines = scan.entry_lines.size();
    for (std::size_t group = 0; group < lines;) {
        std::size_t message = scan.entry_lines[group].message;
        std::size_t end = group;
        while (end < lines && scan.entry_lines[end].message == message) {
            ++end;
        }
        std::size_t text_lines = 0;
        std::size_t naming_lines = 0;
        message_links.clear();
        for (std::size_t i = group; i < end;) {
            std::string_view first = entry_line(scan, i);
            if (is_blank(first)) {
                ++i;
                continue;
            }
            std::string_view text = first;
            std::size_t next = i + 1;
            // Its continuation lines: right after it, indented deeper, up to the next entry.
            while (next < end &&
                   scan.entry_lines[next].place.file == scan.entry_lines[next - 1].place.file &&
                   scan.entry_lines[next].place.line == scan.entry_lines[next - 1].place.line + 1) {
                std::string_view line = entry_line(scan, next);
                if (!continues_entry(first, line) || begins_an_entry(line)) {
                    break;
                }
                if (next == i + 1) {
                    entry.assign(first);
                }
                entry += ' ';
                entry.append(line);
                text = entry;
                ++next;
            }
            text_lines += next - i;
            std::optional<std::size_t> slot =
                loose_heading_of(subjects.loose_headings, text,
                                 message == PREAMBLE_LINE ? std::string_view::npos : message);
            if (slot) {
                naming_lines += next - i;
                message_links.push_back(EntryLink{scan.entry_lines[i].place.file,
                                                  scan.entry_lines[i].place.line, *slot});
            } else if (has_unknown_key(subjects.loose_headings, text)) {
                if (notes.unknown_keys++ < 10) {
                    notes.first_unknown_keys.push_back(scan.entry_lines[i].place);
                }
            }
            i = next;
        }
        bool contents_message =
            message != PREAMBLE_LINE && text_lines >= 3 && 2 * naming_lines > text_lines;
        if (message == PREAMBLE_LINE || contents_message) {
            notes.contents_messages += contents_message ? 1 : 0;
            for (const EntryLink& link : message_links) {
                named[link.slot] = true;
                subjects.entry_links.push_back(link);
            }
        }
        group = end;
    }
    notes.entries_linked = subjects.entry_links.size();
    notes.headings_unnamed =
        static_cast<std::size_t>(std::count(named.begin(), named.end(), false));
}

}  // namespace

const EntryLink* entry_link_at(const Subjects& subjects, std::size_t& next, LinePlace place) {
    const std::vector<EntryLink>& links = subjects.entry_links;
    auto before = [&](const EntryLink& link) {
        return link.file < place.file || (link.file == place.file && link.line < place.line);
    };
    while (next < links.size() && before(links[next])) {
        ++next;
    }
    if (next < links.size() && links[next].file == place.file && links[next].line == place.line) {
        return &links[next];
    }
    return nullptr;
}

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
    subjects.loose = settings.toc_loose_match;
    subjects.from_headings = settings.toc_from_headings || subjects.loose;
    TocScan scan;
    start_scan(scan, settings, true);
    scan_faq(faq, settings, subjects, scan);
    if (subjects.loose) {
        // No line is looked up in the table: the entries are matched here, once.
        finish_loose_headings(subjects.loose_headings);
        match_entries(scan, subjects);
        return;
    }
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
