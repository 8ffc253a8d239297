// The table of contents: the subjects of the digest's messages, collected before the page
// is written; preamble lines that name one link to it, and its subject heading carries the
// anchor. A subject's slot number names both ends: "LNK" and at least three digits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/line_input.h"
#include "driver/writer.h"

namespace digweave {

struct TocTable {
    std::vector<std::string> entries;  // by slot: subject texts folded to upper case, never empty
    // The lookup's own state. Callers see only find_toc_entry, so how it searches may change.
    mutable std::string folded_line;  // the line being looked up, folded, reused line to line
};

struct TocMatch {
    std::size_t slot = 0;
    std::size_t offset = 0;  // where the entry's text begins in the line
    std::size_t length = 0;  // the entry's length
};

// Takes the next slot for a subject text, folded; an empty text takes none.
void add_toc_entry(TocTable& toc, std::string_view subject);

// From the FAQ's current position to its end: after every line that begins with 29 hyphens
// (separators, and the preamble's end line) the second line after it is examined, and a
// "Subject:" line there gives the next entry.
void collect_toc(LineReader& faq, std::string& line, TocTable& toc);

// The lowest slot whose text occurs in the line, ASCII letter case aside, at its leftmost
// occurrence; slot order wins over position in the line.
std::optional<TocMatch> find_toc_entry(std::string_view line, const TocTable& toc);

// "LNK" and the slot number in at least three digits: LNK007, LNK123, LNK1000.
void write_anchor_name(Writer& out, std::size_t slot);

// The line with one link to the match's anchor around the matched text; no line end.
void write_toc_linked_line(Writer& out, std::string_view line, const TocMatch& match);

}  // namespace digweave
