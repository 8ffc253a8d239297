// A survey of a FAQ, read once, for the configuration that fits it: where its header blocks
// end, what may end its contents list, where its separators and subject lines stand, how its
// digest ends, and what its text holds (addresses, URLs, "<", ">" and "&", bytes of 128 and
// above). It follows the body's course as a conversion would, from each place where the body
// may begin, so that what it says of the headings is what a page with that start would head.
//
//   header blocks    the first lines that hold a ":", up to a blank line (twice at most)
//   body from ...    the first line after them    (no preamble)
//                    the first separator          (PREAMBLE_END with its text)
//                    the first line of 70 hyphens (the preamble's usual end line)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "io/line_reader.h"
#include "text/high_bytes.h"

namespace digweave {

// A run of lines that each hold a ":", at the FAQ's start or right after the run before it.
struct HeaderBlockSeen {
    std::size_t lines = 0;
    bool ended_by_blank = false;  // a blank line ends it: declaring it loses no line
};

// The body as it would be with one start, followed with USE_DIGEST, "End Of " lines read as
// text so that the whole FAQ is followed; `end_of_digest_line` tells where a digest's end
// would stop a conversion.
struct BodyStart {
    bool possible = false;  // the start exists
    std::size_t line = 0;   // the body's first line (counted from 1)
    std::string end_line;   // the line that ends the preamble there, when there is one
    std::size_t separators = 0;
    std::vector<std::string> subjects;     // of the headings, in their order
    std::size_t collected = 0;             // headings that the lines after hyphens name too
    std::size_t subjects_after_other = 0;  // headings behind Date:, From: or a second blank
    // The first "End Of " line followed by stars (0: none), what the headings are up to it,
    // and the lines with text that follow the pair.
    std::size_t end_of_digest_line = 0;
    std::size_t subjects_before_end = 0;
    std::size_t lines_after_end = 0;
    std::vector<std::string> end_lines;  // every "End Of " line followed by stars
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
    std::vector<std::string> contents_candidates;
    std::size_t mail_lines = 0;    // lines with an at sign between a name and a dotted domain
    std::size_t url_lines = 0;     // lines with "://"
    std::size_t markup_lines = 0;  // lines with "<", ">" or "&"
    HighBytes high_bytes;
    bool failed = false;  // a read error
};

// Reads `faq` once, to its end.
FaqSurvey survey_faq(LineReader& faq);

}  // namespace digweave
