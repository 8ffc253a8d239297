// The table of contents: subject texts by slot, folded to upper case, and the lookup that
// finds the lowest slot whose text occurs in a line. A slot's number names both ends of a
// link: "LNK" and at least three digits. The table knows nothing of FAQs; the FAQ's passes
// fill it and ask it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/page_writer.h"
#include "markup/line_origin.h"
#include "toc/automaton.h"

namespace digweave {

struct TocTable {
    std::vector<TocEntry> entries;  // by slot: where its text lies in `texts`; never empty
    std::string texts;              // the subject texts folded to upper case, end to end
    // The lookup over the entries, built by finish_toc, or by a lookup that finds entries
    // added since. Callers see only find_toc_entry.
    mutable TocAutomaton lookup;
};

// Takes the next slot for a subject text, folded; an empty text takes none.
void add_toc_entry(TocTable& toc, std::string_view subject);

// The text of a slot, folded to upper case.
std::string_view toc_entry(const TocTable& toc, std::size_t slot);

// Builds the lookup over every entry, once they are all in.
void finish_toc(TocTable& toc);

// The lowest slot whose text occurs in the line, ASCII letter case aside, at its leftmost
// occurrence; slot order wins over position in the line.
std::optional<TocMatch> find_toc_entry(std::string_view line, const TocTable& toc);

// As find_toc_entry, but only in the stretches of `line` whose bytes the FAQ wrote, as a
// followed `origin` tells: nothing the program wrote (a bullet's replacement, a link) is
// looked up, and no occurrence reaches over it. The lowest slot wins, at its leftmost
// occurrence.
std::optional<TocMatch> find_toc_entry_in_faq_text(std::string_view line, const LineOrigin& origin,
                                                   const TocTable& toc);

// "LNK" and the slot number in at least three digits: LNK007, LNK123, LNK1000.
void write_anchor_name(Writer& out, std::size_t slot);

// The line with one link to the match's anchor around the matched text, its bytes as
// `origin` has them written; no line end.
void write_toc_linked_line(Writer& out, std::string_view line, LineOrigin& origin,
                           const TocMatch& match);

}  // namespace digweave
