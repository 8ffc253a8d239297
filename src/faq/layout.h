// The FAQ as the passes see it, top to bottom. A block is looked for only when the
// configuration declares it; the line that ends a block is consumed with it.
//
//   USENET header block   lines that hold a ":",     ends at the first line that is
//                         and folded lines           neither (a separator is left to what
//   answer header block   the same                   follows)
//   preamble              introduction, subjects     ends at a line of 70 hyphens
//                                                    (or one that begins PREAMBLE_END)
//   digest body           messages, each:            ends at the end of the digest,
//                           (empty line)               or at the end of the file
//                           Subject: ...
//                           the answer
//                         between two messages:
//                           ------------------------------   (29 hyphens or more)
//                           (a blank line, dropped; any other line is read)
//   end of digest         End Of ...                 the trailer line
//                         *******...                 nothing after it is read
//
// With JOINED_POSTINGS the FAQ is postings joined, each of these blocks in its turn
// (faq/postings.h says where one begins, faq/line_walker.h how each is read).
//
// Before the page exists, collect_toc (with LINK_TOC) reads the whole FAQ, so that the table
// of contents is whole before the preamble that links to it. Then the FAQ is rewound, and
// write_sections writes the page in one pass (faq/sections.h).
#pragma once

#include <string_view>

#include "text/line_tests.h"

namespace digweave {

constexpr std::string_view SEPARATOR_PREFIX = "-----------------------------";  // 29
constexpr std::string_view PREAMBLE_END_LINE =
    "----------------------------------------------------------------------";  // 70
constexpr std::string_view SUBJECT_KEYWORD = "SUBJECT:";       // as collect_toc looks for it
constexpr std::string_view SUBJECT_LINE_PREFIX = "SUBJECT: ";  // as the body looks for it
constexpr std::string_view END_OF_DIGEST_PREFIX = "End Of ";
constexpr std::string_view END_OF_DIGEST_STARS = "*******";

// The subject a line that begins "Subject:" names: what follows that keyword and the white
// space behind it.
inline std::string_view subject_text(std::string_view line) {
    return line.substr(skip_white_space(line, SUBJECT_KEYWORD.size()));
}

static_assert(SEPARATOR_PREFIX.size() == 29);
static_assert(PREAMBLE_END_LINE.size() == 70);

}  // namespace digweave
