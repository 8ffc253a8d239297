#include "sections/toc_scan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "sections/crew.h"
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
    // The first bytes of the lines that may matter while nothing is pending, while a subject
    // is due and while none is (a rule line never changes the course, whatever it begins with).
    std::array<bool, 256> turning_with_subject{};
    std::array<bool, 256> turning{};
    bool stop_at_body = false;           // the preamble's pass stops where the body begins
    std::uint64_t end_line_at = 0;       // and the preamble's end line began here
    std::uint64_t stop_at = UINT64_MAX;  // a range's pass stops at the first line from here on
};

// Where the pass stands between two lines: what one range of the FAQ hands the next.
struct ScanCourse {
    Stage stage = Stage::Body;
    std::size_t until_subject = 0;
    bool expect_subject = true;
    bool drop_next = false;
    bool after_end_of = false;
};

ScanCourse course_of(const TocScan& scan) {
    return ScanCourse{scan.stage, scan.until_subject, scan.expect_subject, scan.drop_next,
                      scan.after_end_of};
}

void set_course(TocScan& scan, const ScanCourse& course) {
    scan.stage = course.stage;
    scan.until_subject = course.until_subject;
    scan.expect_subject = course.expect_subject;
    scan.drop_next = course.drop_next;
    scan.after_end_of = course.after_end_of;
}

bool same_course(const ScanCourse& a, const ScanCourse& b) {
    return a.stage == b.stage && a.until_subject == b.until_subject &&
           a.expect_subject == b.expect_subject && a.drop_next == b.drop_next &&
           a.after_end_of == b.after_end_of;
}

void start_scan(TocScan& scan, const Settings& settings, bool collect) {
    scan.collect = collect;
    scan.stage = settings.preamble == SectionMode::NotPresent ? Stage::Body : Stage::Preamble;
    // The preamble's end line and separators begin with a hyphen, a turning byte too.
    for (char c : BODY_TURNING_BYTES) {
        scan.turning_with_subject[static_cast<unsigned char>(c)] = true;
        scan.turning[static_cast<unsigned char>(c)] =
            SUBJECT_TURNING_BYTES.find(c) == std::string_view::npos;
    }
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

const std::array<bool, 256>& turning_now(const TocScan& scan) {
    return scan.stage == Stage::Body && scan.expect_subject ? scan.turning_with_subject
                                                            : scan.turning;
}

// Whether `text` may change anything when nothing is pending: by its first byte alone.
bool may_turn_now(const TocScan& scan, std::string_view text) {
    return !text.empty() && turning_now(scan)[static_cast<unsigned char>(text.front())];
}

void scan_faq(LineReader& faq, std::string& line, const Settings& settings, TocTable& toc,
              TocScan& scan) {
    for (;;) {
        // While nothing is pending, most lines are passed over by their first byte alone,
        // where they lie in the read buffer.
        if (nothing_pending(scan)) {
            skip_unmarked_lines(faq, turning_now(scan));
        }
        // Lines passed over beyond it changed nothing.
        if (next_offset(faq) >= scan.stop_at) {
            return;
        }
        // The others are looked at there too; only one that does not lie there whole is
        // copied.
        std::string_view text;
        std::uint64_t line_at = next_offset(faq);
        std::size_t length = peek_line_text(faq, text);
        if (length != 0) {
            skip_bytes(faq, length);
        } else if (read_line(faq, line)) {
            strip_newline(line);
            text = line;
        } else {
            return;
        }
        if (nothing_pending(scan) && !may_turn_now(scan, text)) {
            continue;
        }
        scan_line(scan, text, settings, toc);
        // The second pass has nothing to collect, so it stops with the body.
        if (!scan.collect && scan.stage == Stage::AfterBody) {
            return;
        }
        if (scan.stop_at_body && scan.stage != Stage::Preamble) {
            scan.end_line_at = line_at;
            return;
        }
    }
}

// Below this much body, one pass costs less than starting threads.
constexpr std::uint64_t RANGES_FROM_BYTES = std::uint64_t{4} * 1024 * 1024;

// The lines before a range that are read to guess the pass's course where it begins.
constexpr std::size_t GUESS_BYTES = std::size_t{4} * 1024;

// One range of the body, read on a thread of its own: the lines that begin in [begin, end).
struct TocRange {
    std::uint64_t begin = 0;
    std::uint64_t end = UINT64_MAX;
    ScanCourse start;
    ScanCourse finish;
    TocTable toc;  // the range's own entries, its first in slot 0
    TocScan scan;
    bool scanned = false;
    bool failed = false;
    bool out_of_memory = false;
};

}  // namespace

// The ranges after the first, one share each.
struct RangeScanWork {
    const LineReader* faq = nullptr;
    const Settings* settings = nullptr;
    TocRange* ranges = nullptr;
};

// The kept headings in `parts` parts, one share each.
struct HeadingLookupWork {
    const TocScan* scan = nullptr;
    const TocTable* toc = nullptr;
    std::size_t count = 0;
    std::size_t parts = 0;
    std::optional<TocMatch>* matches = nullptr;
    std::atomic<bool> out_of_memory{false};
};

namespace {

// The first line start at or after `offset` (above 0): the FAQ's end when none follows.
bool line_start_from(const LineReader& faq, std::uint64_t offset, std::uint64_t& start) {
    std::array<char, 4096> block{};
    std::uint64_t at = offset - 1;
    for (;;) {
        std::size_t count = 0;
        if (!read_at(faq, at, block.data(), block.size(), count)) {
            return false;
        }
        const void* newline = std::memchr(block.data(), '\n', count);
        if (newline != nullptr) {
            start = at +
                    static_cast<std::uint64_t>(static_cast<const char*>(newline) - block.data()) +
                    1;
            return true;
        }
        at += count;
        if (count < block.size()) {
            start = at;
            return true;
        }
    }
}

// The course at `begin`, from the lines before it (none before `floor`), as if the body
// went on there and no subject was due where they begin: most often right.
ScanCourse guess_course_at(const LineReader& faq, const Settings& settings, std::uint64_t begin,
                           std::uint64_t floor) {
    std::uint64_t from = std::max(floor, begin - std::min<std::uint64_t>(begin, GUESS_BYTES));
    std::string before(static_cast<std::size_t>(begin - from), '\0');
    std::size_t count = 0;
    TocScan guess;
    start_scan(guess, settings, true);
    guess.stage = Stage::Body;
    guess.expect_subject = false;
    if (!read_at(faq, from, before.data(), before.size(), count)) {
        return course_of(guess);
    }
    std::string_view rest(before.data(), count);
    if (from != floor) {
        std::size_t newline = rest.find('\n');
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    }
    TocTable unused;
    while (!rest.empty()) {
        std::size_t newline = rest.find('\n');
        std::string_view text = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        if (newline != std::string_view::npos && !text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        scan_line(guess, text, settings, unused);
    }
    return course_of(guess);
}

void scan_range(const LineReader& faq, const Settings& settings, TocRange& range) {
    try {
        LineReader reader;
        open_reader_at(reader, faq, range.begin);
        std::string line;
        range.toc = TocTable{};
        range.scan = TocScan{};
        start_scan(range.scan, settings, true);
        set_course(range.scan, range.start);
        range.scan.stop_at = range.end;
        scan_faq(reader, line, settings, range.toc, range.scan);
        range.finish = course_of(range.scan);
        range.failed = reader.failed;
        range.scanned = true;
    } catch (const std::bad_alloc&) {
        range.out_of_memory = true;
    }
}

// The range's entries and kept headings after the ones before it, in their order.
void merge_range(TocScan& scan, TocTable& toc, TocRange& range) {
    std::size_t slots = toc.entries.size();
    for (std::string& entry : range.toc.entries) {
        toc.entries.push_back(std::move(entry));
    }
    TocScan& part = range.scan;
    scan.entry_bytes += part.entry_bytes;
    std::size_t table = scan.entry_bytes + toc.entries.size() * SUBJECT_LINE_PREFIX.size();
    std::size_t taken =
        scan.kept.size() + part.kept.size() +
        (scan.kept_headings.size() + part.kept_headings.size()) * sizeof(KeptHeading);
    if (scan.kept_all && part.kept_all && taken <= 2 * table + KEPT_SLACK) {
        std::size_t base = scan.kept.size();
        scan.kept += part.kept;
        for (KeptHeading heading : part.kept_headings) {
            heading.end += base;
            if (heading.slot != WHOLE_LINE) {
                heading.slot += slots;
            }
            scan.kept_headings.push_back(heading);
        }
    } else {
        scan.kept_all = false;
    }
    scan.headings += part.headings;
    range = TocRange{};
}

// The body from `begin` to the FAQ's end, `size` now, in ranges read side by side; a range
// whose guessed course at its start proves wrong is read again here.
void scan_in_ranges(const LineReader& faq, const Settings& settings, TocTable& toc, TocScan& scan,
                    std::uint64_t begin, std::uint64_t size, Crew* crew, bool& failed) {
    std::vector<TocRange> ranges(crew_size(crew) + 1);
    if (ranges.empty()) {
        return;  // the count wrapped around
    }
    ranges[0].begin = begin;
    ranges[0].start = course_of(scan);
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        std::uint64_t nominal = begin + (size - begin) * i / ranges.size();
        if (!line_start_from(faq, nominal, ranges[i].begin)) {
            failed = true;
            return;
        }
        ranges[i].begin = std::max(ranges[i].begin, ranges[i - 1].begin);
        ranges[i - 1].end = ranges[i].begin;
        ranges[i].start = guess_course_at(faq, settings, ranges[i].begin, begin);
    }
    {
        RangeScanWork work{&faq, &settings, ranges.data() + 1};
        CrewOrder order;
        give_order(crew, order, CrewTask::ScanRanges, &work, ranges.size() - 1);
        scan_range(faq, settings, ranges[0]);
        finish_order(order);
    }
    std::size_t entries = toc.entries.size();
    std::size_t kept = scan.kept.size();
    std::size_t kept_headings = scan.kept_headings.size();
    for (const TocRange& range : ranges) {
        entries += range.toc.entries.size();
        kept += range.scan.kept.size();
        kept_headings += range.scan.kept_headings.size();
    }
    toc.entries.reserve(entries);
    scan.kept.reserve(kept);
    scan.kept_headings.reserve(kept_headings);
    ScanCourse course = ranges[0].start;
    for (TocRange& range : ranges) {
        if (!range.scanned || !same_course(range.start, course)) {
            range.start = course;
            scan_range(faq, settings, range);
        }
        if (range.out_of_memory) {
            throw std::bad_alloc();
        }
        if (range.failed) {
            failed = true;
            return;
        }
        course = range.finish;
        merge_range(scan, toc, range);
    }
    set_course(scan, course);
}

// Kept headings [first, last) looked up, their matches in their places in `matches`.
void look_up_headings(const TocScan& scan, const TocTable& toc, std::size_t first, std::size_t last,
                      std::optional<TocMatch>* matches) {
    std::string line;
    std::size_t begin = first == 0 ? 0 : scan.kept_headings[first - 1].end;
    for (std::size_t i = first; i < last; ++i) {
        const KeptHeading& heading = scan.kept_headings[i];
        std::string_view bytes = std::string_view(scan.kept).substr(begin, heading.end - begin);
        begin = heading.end;
        if (heading.slot != WHOLE_LINE) {
            // The entry is the rest of the line folded, and the lookup folds the line anyway.
            line.assign(bytes);
            line += toc.entries[heading.slot];
            bytes = line;
        }
        matches[i] = find_toc_entry(bytes, toc);
    }
}

// Every kept heading looked up, on the crew's members too: toc.heading_matches and the
// anchors they give.
void look_up_kept_headings(const TocScan& scan, TocTable& toc, Crew* crew) {
    // Fewer headings than this for each thread are looked up sooner than a member takes up
    // its share.
    constexpr std::size_t HEADINGS_FOR_A_THREAD = 1024;
    std::size_t count = scan.kept_headings.size();
    std::size_t parts = std::min(crew_size(crew) + 1, count / HEADINGS_FOR_A_THREAD + 1);
    toc.heading_matches.assign(count, std::nullopt);
    HeadingLookupWork work{&scan, &toc, count, parts, toc.heading_matches.data()};
    {
        CrewOrder order;
        give_order(crew, order, CrewTask::LookUpHeadings, &work, parts);
        finish_order(order);
    }
    if (work.out_of_memory) {
        throw std::bad_alloc();
    }
    for (const std::optional<TocMatch>& match : toc.heading_matches) {
        mark_anchor(toc, match);
    }
}

}  // namespace

void scan_range_share(RangeScanWork& work, std::size_t share) {
    scan_range(*work.faq, *work.settings, work.ranges[share]);
}

void look_up_headings_share(HeadingLookupWork& work, std::size_t share) {
    try {
        look_up_headings(*work.scan, *work.toc, work.count * share / work.parts,
                         work.count * (share + 1) / work.parts, work.matches);
    } catch (const std::bad_alloc&) {
        work.out_of_memory = true;
    }
}

void collect_toc(LineReader& faq, std::string& line, const Settings& settings, TocTable& toc,
                 Crew* crew) {
    TocScan scan;
    start_scan(scan, settings, true);
    if (crew_size(crew) > 0 && scan.stage == Stage::Preamble) {
        // The preamble in one pass: the body then begins at a known place, with a known course.
        scan.stop_at_body = true;
        scan_faq(faq, line, settings, toc, scan);
        scan.stop_at_body = false;
        if (scan.stage == Stage::Body && !faq.failed) {
            toc.preamble_end_line = scan.end_line_at;
            toc.body_start = next_offset(faq);
        }
    }
    std::uint64_t body = next_offset(faq);
    std::uint64_t size = source_size(faq);
    if (crew_size(crew) > 0 && !faq.failed && scan.stage == Stage::Body && size != UINT64_MAX &&
        size > body && size - body >= RANGES_FROM_BYTES) {
        bool failed = false;
        scan_in_ranges(faq, settings, toc, scan, body, size, crew, failed);
        faq.failed = faq.failed || failed;
    } else {
        scan_faq(faq, line, settings, toc, scan);
    }
    finish_toc(toc, crew);
    if (toc.entries.empty() || faq.failed) {
        return;
    }
    toc.anchored.assign(toc.entries.size(), false);
    look_up_kept_headings(scan, toc, crew);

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
