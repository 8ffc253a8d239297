#include "faq/survey.h"

#include <string_view>

#include "config/settings.h"
#include "faq/body_state.h"
#include "faq/layout.h"
#include "faq/line_walker.h"
#include "faq/postings.h"
#include "faq/subjects.h"
#include "markup/mail_links.h"
#include "markup/url_links.h"
#include "text/line_tests.h"

namespace digweave {

bool keep_line(KeptLines& lines, std::string_view line) {
    bool keep = lines.count == lines.ends.size() && lines.ends.size() < lines.bounds.lines &&
                line.size() <= lines.bounds.bytes - lines.text.size();
    ++lines.count;
    if (keep) {
        lines.text.append(line);
        lines.ends.push_back(lines.text.size());
    }
    return keep;
}

std::string_view kept_line(const KeptLines& lines, std::size_t index) {
    std::size_t begin = index == 0 ? 0 : lines.ends[index - 1];
    return std::string_view(lines.text).substr(begin, lines.ends[index] - begin);
}

void clear_lines(KeptLines& lines) {
    lines.text.clear();
    lines.ends.clear();
    lines.count = 0;
}

namespace {

// The rule marker that stands in for "End Of " lines while the body is read, so that the
// whole FAQ is read past a digest's end: a line no FAQ holds.
constexpr std::string_view END_OF_STAND_IN = "\x01";

// A header's first line: a name of letters, digits and hyphens, then a colon; or the "From "
// line that starts a mailbox's message.
bool is_header_line(std::string_view line) {
    if (has_prefix_exact(line, "From ")) {
        return true;
    }
    std::size_t pos = header_name_end(line);
    return pos > 0 && pos < line.size() && line[pos] == ':';
}

void note_end_line(EndOfLines& lines, std::string_view line) {
    if (lines.count++ == 0) {
        lines.shared_start = std::string(line);
        return;
    }
    std::string& shared = lines.shared_start;
    lines.alike = lines.alike && line == shared;
    std::size_t n = 0;
    while (n < shared.size() && n < line.size() && shared[n] == line[n]) {
        ++n;
    }
    shared.resize(n);
}

// Where a follower stands in a posting after the first: before its body, in its header
// blocks or its preamble, or in its body (and what comes after it).
enum class InPosting { HeaderBlocks, Preamble, Body };

// One start of the body, read line by line.
struct Follower {
    BodyStart* result = nullptr;
    bool running = false;
    // The start comes after a preamble, which every posting then has, ended by this text.
    bool preamble = false;
    std::string end_text;
    InPosting in_posting = InPosting::Body;
    PostingContext top;  // of a posting after the first, where it stands among its top lines
    BodyState body;
    SubjectWatch watch;       // the collector of the lines after hyphens, as a table's
    std::string end_of;       // the line before, when it began "End Of "
    bool after_end = false;   // past the first end of the digest
    bool in_trailer = false;  // past an end of the digest, in the posting it ended
};

void start_following(Follower& follower, BodyStart& result, std::size_t line_number,
                     std::string_view end_text) {
    bool after_hyphens = !end_text.empty();
    follower.result = &result;
    follower.running = true;
    follower.preamble = after_hyphens;
    follower.end_text = std::string(end_text);
    result.possible = true;
    result.line = line_number;
    // The end line of hyphens counts for the collector as any other.
    follower.watch.until_subject = after_hyphens ? 2 : 0;
}

// A posting after the first begins at the line in hand: its body begins afresh, behind its
// header blocks where the page has them.
void begin_posting(Follower& follower, bool header_blocks) {
    if (!follower.running) {
        return;
    }
    follower.body = BodyState{};
    start_posting(follower.top);
    follower.end_of.clear();
    follower.in_trailer = false;
    follower.in_posting = header_blocks       ? InPosting::HeaderBlocks
                          : follower.preamble ? InPosting::Preamble
                                              : InPosting::Body;
}

// True while a posting after the first has not reached its body: its header blocks are the
// lines that begin it (the posting rule's), its preamble ends at the start's end line
// (consumed) or at its first separator (the body's first line). The collector looks at the
// preamble's lines as at the body's.
bool before_body(Follower& follower, std::string_view line) {
    if (follower.in_posting == InPosting::HeaderBlocks) {
        take_posting_line(follower.top, line);
        if (follower.top.in_top) {
            return true;
        }
        follower.in_posting = follower.preamble ? InPosting::Preamble : InPosting::Body;
    }
    if (follower.in_posting != InPosting::Preamble) {
        return false;
    }
    bool ends = has_prefix_exact(line, follower.end_text);
    if (ends || has_prefix_exact(line, SEPARATOR_PREFIX)) {
        follower.in_posting = InPosting::Body;
    }
    if (ends || follower.in_posting == InPosting::Preamble) {
        takes_subject_line(follower.watch, line);
        return true;
    }
    return false;
}

void follow(Follower& follower, std::string_view line, std::size_t number, const Settings& digest) {
    if (!follower.running || before_body(follower, line)) {
        return;
    }
    BodyStart& result = *follower.result;
    bool taken = takes_subject_line(follower.watch, line);
    bool end_of = has_prefix_nocase(line, END_OF_DIGEST_PREFIX);
    if (!follower.end_of.empty() && has_prefix_nocase(line, END_OF_DIGEST_STARS)) {
        if (result.end_of_digest_line == 0) {
            result.end_of_digest_line = number - 1;
            result.subjects_before_end = result.subjects.count;
            follower.after_end = true;
        }
        follower.in_trailer = true;
        note_end_line(result.end_lines, follower.end_of);
    } else if (follower.after_end && !is_blank(line)) {
        ++result.lines_after_end;
    }
    follower.end_of = end_of ? std::string(line) : std::string();
    switch (classify_body_line(follower.body, end_of ? END_OF_STAND_IN : line, digest)) {
        case BodyLine::Subject:
            keep_line(result.subjects, subject_text(line));
            if (taken) {
                ++result.collected;
            }
            if (follower.in_trailer) {
                ++result.subjects_in_trailers;
            }
            break;
        case BodyLine::Separator:
            ++result.separators;
            break;
        default:
            break;
    }
}

void note_posting(PostingsSeen& postings, std::size_t line) {
    if (postings.count++ < POSTING_STARTS_KEPT) {
        postings.starts.push_back(line);
    }
}

// Counts what the text holds; the linkers say whether a line holds an address or a URL.
void count_text(FaqSurvey& survey, std::string_view line, Links& links, Links& urls) {
    if (line.find_first_of("&<>") != std::string_view::npos) {
        ++survey.markup_lines;
    }
    scan_high_bytes(survey.high_bytes, line);
    links.clear();
    if (line.find('@') != std::string_view::npos) {
        find_mail_links(line, links);
        survey.mail_lines += links.empty() ? 0 : 1;
    }
    if (line.find("://") != std::string_view::npos) {
        links.clear();
        urls.clear();
        find_url_links(line, links, urls);
        survey.url_lines += urls.empty() ? 0 : 1;
    }
}

}  // namespace

FaqSurvey survey_faq(LineReader& faq) {
    FaqSurvey survey;
    Settings digest;
    digest.use_digest = true;
    digest.rule.first = std::string(END_OF_STAND_IN);

    // The header blocks are known only at their ends: until then their lines wait here.
    enum class Part { FirstBlock, SecondBlock, Rest };
    Part part = Part::FirstBlock;
    KeptLines waiting = lines_within(HEADER_BLOCK_BOUNDS);
    std::size_t& region_start = survey.region_start;
    bool& titled = survey.title_from_subject;

    Follower from_start;
    Follower from_separator;
    Follower from_end_line;
    Links links;
    Links urls;
    LineWalker walker;
    WalkOptions raw;
    raw.raw = true;
    raw.find_postings = true;
    std::size_t posting_line = 0;  // where the last posting seen begins
    open_walker(walker, faq, digest, raw);

    auto region_line = [&](std::string_view text, std::size_t number) {
        if (number == region_start) {
            start_following(from_start, survey.no_preamble, number, "");
        }
        if (number == posting_line) {
            bool header_blocks = survey.usenet.lines > 0;
            for (Follower* follower : {&from_start, &from_separator, &from_end_line}) {
                begin_posting(*follower, header_blocks);
            }
        }
        follow(from_start, text, number, digest);
        follow(from_separator, text, number, digest);
        follow(from_end_line, text, number, digest);
        if (has_prefix_exact(text, SEPARATOR_PREFIX) && !from_separator.running) {
            start_following(from_separator, survey.at_separator, number + 1, text);
            survey.at_separator.end_line = std::string(text);
        }
        // Where the first separator is the line of 70 hyphens, both starts are one: read
        // once, and copied at the end.
        if (has_prefix_exact(text, PREAMBLE_END_LINE) && !from_end_line.running &&
            survey.at_separator.line != number + 1) {
            start_following(from_end_line, survey.at_end_line, number + 1, PREAMBLE_END_LINE);
            survey.at_end_line.end_line = std::string(text);
        }
        if (!from_end_line.running &&
            !has_prefix_exact(survey.at_separator.end_line, PREAMBLE_END_LINE)) {
            keep_line(survey.contents_candidates, text);
        }
    };
    // The lines that waited are the region's, the first of them `first`.
    auto waited_lines = [&](std::size_t first) {
        region_start = first;
        for (std::size_t i = 0; i < kept_count(waiting); ++i) {
            region_line(kept_line(waiting, i), first + i);
        }
        clear_lines(waiting);
    };

    std::size_t number = 0;
    while (next_line(walker) != LineKind::End) {
        ++number;
        std::string_view line = walker.text;
        if (number == 1 || walker.posting_seen) {
            note_posting(survey.postings, number);
            posting_line = walker.posting_seen ? number : 0;
        }
        count_text(survey, line, links, urls);
        if (!titled && survey.title.empty()) {
            std::size_t begin = skip_white_space(line, 0);
            std::size_t end = line.size();
            while (end > begin && is_white_space(static_cast<unsigned char>(line[end - 1]))) {
                --end;
            }
            survey.title = std::string(line.substr(begin, end - begin));
        }
        if (part == Part::Rest) {
            region_line(line, number);
            continue;
        }
        HeaderBlockSeen& block = part == Part::FirstBlock ? survey.usenet : survey.answer;
        // A folded line of a news header goes on with the header line before it, as a
        // conversion reads it. After the news header, an indented list behind a "Name:" line
        // is more often a contents list than a folded header: it is no header block's.
        bool folded =
            part == Part::FirstBlock && block.lines > 0 && !has_colon(line) && is_folded_line(line);
        bool in_block = block.lines == 0 ? is_header_line(line) : has_colon(line) || folded;
        if (in_block && keep_line(waiting, line)) {
            ++block.lines;
            block.folded += folded ? 1 : 0;
            if (part == Part::FirstBlock && !titled && has_prefix_nocase(line, SUBJECT_KEYWORD)) {
                survey.title = std::string(subject_text(line));
                titled = true;
            }
            continue;
        }
        block.ended_by_blank = block.lines > 0 && line.empty();
        if (block.ended_by_blank && part == Part::FirstBlock) {
            // A second block may follow; its lines wait too.
            clear_lines(waiting);
            part = Part::SecondBlock;
            region_start = number + 1;
            continue;
        }
        if (block.ended_by_blank) {
            clear_lines(waiting);
            region_start = number + 1;
            part = Part::Rest;
            continue;
        }
        // No block here, one that a line with text would end and lose, or one longer than a
        // header block may be: these lines are the region's.
        block = HeaderBlockSeen{};
        block.too_long = in_block;
        part = Part::Rest;
        waited_lines(number - kept_count(waiting));
        region_line(line, number);
    }
    // A FAQ that is header lines to its end has no region after them.
    if (part != Part::Rest && kept_count(waiting) > 0) {
        (part == Part::FirstBlock ? survey.usenet : survey.answer) = HeaderBlockSeen{};
        waited_lines(number + 1 - kept_count(waiting));
    }
    if (has_prefix_exact(survey.at_separator.end_line, PREAMBLE_END_LINE)) {
        survey.at_end_line = survey.at_separator;
    }
    end_high_bytes(survey.high_bytes);
    survey.lines = number;
    survey.failed = faq.failed;
    return survey;
}

}  // namespace digweave
