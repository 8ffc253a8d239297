// A survey of a FAQ, read once, for the configuration that fits it: where its header blocks
// end, what may end its contents list, where its separators and subject lines stand, how its
// digest ends, how many postings it joins, and what its text holds (addresses, URLs, "<", ">"
// and "&", bytes of 128 and above). It classifies the body's lines as a conversion would, from
// each place where the body may begin, so that what it says of the headings is what a page
// with that start would head.
//
//   header blocks    the first lines that hold a ":" (and, in the first block, the folded
//                    lines among them), up to a blank line (twice at most)
//   body from ...    the first line after them    (no preamble)
//                    the first separator          (PREAMBLE_END with its text)
//                    the first line of 70 hyphens (the preamble's usual end line)
//
// What it must keep to judge the FAQ (the header lines until their block ends, the subjects
// of the headings, the lines that may be a contents list) it keeps within the bounds below,
// and counts the rest, so that its memory does not grow with the FAQ.
//
// Where the FAQ is postings joined (found by the rule that JOINED_POSTINGS reads them by),
// each later posting is followed as such a page reads it: its header blocks, when the first
// posting has some, and its preamble, when the start has one, are no body lines, and its body
// begins afresh.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/line_reader.h"
#include "text/high_bytes.h"

namespace digweave {

// At most `lines` lines of at most `bytes` bytes in all.
struct LineBounds {
    std::size_t lines = 0;
    std::size_t bytes = 0;
};

// The bounds of what the survey keeps. Real FAQs have header blocks of some tens of lines, a
// few hundred headings and contents lists of a few hundred lines; each bound is many times
// that, and all of them filled at once, with the table of contents built from the kept
// headings of one start, take less than 9 MiB.
constexpr LineBounds HEADER_BLOCK_BOUNDS{1000, std::size_t{256} * 1024};
constexpr LineBounds HEADING_BOUNDS{10000, std::size_t{512} * 1024};  // for each start
constexpr LineBounds CONTENTS_BOUNDS{10000, std::size_t{1024} * 1024};

// Lines kept in their order, end to end in one text, within `bounds`; from the first line
// that the bounds refuse on, lines are counted, not kept.
struct KeptLines {
    LineBounds bounds;
    std::string text;
    std::vector<std::size_t> ends;  // where each kept line ends in `text`
    std::size_t count = 0;          // every line offered, kept or not
};

inline KeptLines lines_within(LineBounds bounds) {
    KeptLines lines;
    lines.bounds = bounds;
    return lines;
}

// Counts `line`, and keeps it unless a bound refuses it or refused one before: true when kept.
bool keep_line(KeptLines& lines, std::string_view line);

// The kept line `index`, counted from 0.
std::string_view kept_line(const KeptLines& lines, std::size_t index);

inline std::size_t kept_count(const KeptLines& lines) {
    return lines.ends.size();
}

// Forgets every line; the bounds stay.
void clear_lines(KeptLines& lines);

// A run of lines that each hold a ":" or are folded, at the FAQ's start or right after the run
// before it.
struct HeaderBlockSeen {
    std::size_t lines = 0;
    std::size_t folded = 0;       // of them, lines that go on with the line before
    bool ended_by_blank = false;  // a blank line ends it: declaring it loses no line
    // No block, since lines of its form went on past HEADER_BLOCK_BOUNDS.
    bool too_long = false;
};

// The "End Of " lines followed by stars, known by what they all begin with.
struct EndOfLines {
    std::size_t count = 0;
    std::string shared_start;  // the longest text that every one of them begins with
    bool alike = true;         // every one is the same line
};

// The body as it would be with one start, read with USE_DIGEST, "End Of " lines read as
// text so that the whole FAQ is read; `end_of_digest_line` tells where a digest's end
// would stop a conversion.
struct BodyStart {
    bool possible = false;  // the start exists
    std::size_t line = 0;   // the body's first line (counted from 1)
    std::string end_line;   // the line that ends the preamble there, when there is one
    std::size_t separators = 0;
    // The subjects of the headings, in their order; `count` is the number of headings.
    KeptLines subjects = lines_within(HEADING_BOUNDS);
    std::size_t collected = 0;  // headings that the lines after hyphens name too
    // The first "End Of " line followed by stars (0: none), what the headings are up to it,
    // and the lines with text that follow the pair.
    std::size_t end_of_digest_line = 0;
    std::size_t subjects_before_end = 0;
    std::size_t lines_after_end = 0;
    EndOfLines end_lines;
    // Subject lines after an "End Of " line and its stars, before the next posting begins:
    // where postings are joined, that posting's trailer would hold them.
    std::size_t subjects_in_trailers = 0;
};

// The postings whose first lines the survey keeps: enough for a comment to point at them.
constexpr std::size_t POSTING_STARTS_KEPT = 5;

// The postings of the FAQ, as JOINED_POSTINGS would read them.
struct PostingsSeen {
    std::size_t count = 0;            // 1 for a FAQ of one posting, 0 for an empty FAQ
    std::vector<std::size_t> starts;  // the first lines of the first of them, line 1 first
};

struct FaqSurvey {
    std::size_t lines = 0;
    HeaderBlockSeen usenet;
    HeaderBlockSeen answer;
    std::size_t region_start = 1;  // the first line after the header blocks
    // The text of a "Subject:" line of the first header block, else the first line with text.
    std::string title;
    bool title_from_subject = false;
    BodyStart no_preamble;   // the body right after the header blocks
    BodyStart at_separator;  // after the first line that begins with 29 hyphens
    BodyStart at_end_line;   // after the first line of 70 hyphens
    // The lines from `region_start` on, up to the first line of 70 hyphens (to the end when
    // none comes), for the table of contents: does a contents list name the subjects?
    KeptLines contents_candidates = lines_within(CONTENTS_BOUNDS);
    PostingsSeen postings;
    std::size_t mail_lines = 0;    // lines with an at sign between a name and a dotted domain
    std::size_t url_lines = 0;     // lines with "://"
    std::size_t markup_lines = 0;  // lines with "<", ">" or "&"
    HighBytes high_bytes;
    bool failed = false;  // a read error
};

// Reads `faq` once, to its end.
FaqSurvey survey_faq(LineReader& faq);

}  // namespace digweave
