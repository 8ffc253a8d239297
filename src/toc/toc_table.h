// The table of contents: subject texts by slot, folded to upper case, and the lookup that
// finds the lowest slot whose text occurs in a line. A slot's number names both ends of a
// link: "LNK" and at least three digits. The table knows nothing of FAQs; the FAQ's passes
// fill it and ask it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/page_writer.h"
#include "markup/rewrites.h"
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

// The lowest slot whose text occurs in the FAQ's text of `line`, outside its links and a
// joined replacement, at its leftmost such occurrence: a contents link never lands in another
// link, nor in the configuration's markup. The offset is into line.text.
std::optional<TocMatch> find_toc_entry_in_text(const RewrittenLine& line, const TocTable& toc);

// "LNK" and the slot number in at least three digits: LNK007, LNK123, LNK1000.
void write_anchor_name(Writer& out, std::size_t slot);

// Room for a contents link's opening tag, <A HREF="#LNK...">, with any slot number.
using LinkTag = std::array<char, 40>;

// The opening tag of a link to the slot's anchor, made in `tag`.
std::string_view contents_link_tag(LinkTag& tag, std::size_t slot);

}  // namespace digweave
