// The table of contents: the subjects of the digest's messages, collected before the page
// is written; preamble lines that name one link to it, and its subject heading carries the
// anchor. A subject's slot number names both ends: "LNK" and at least three digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/line_input.h"
#include "driver/writer.h"
#include "sections/toc_automaton.h"

namespace digweave {

constexpr std::uint64_t UNKNOWN_PLACE = UINT64_MAX;

struct TocTable {
    std::vector<std::string> entries;  // by slot: subject texts folded to upper case, never empty
    // By slot: the body gives the slot a heading with its anchor. Empty while not known; then
    // every slot counts as anchored.
    std::vector<bool> anchored;
    // The matches of the body's first subject headings, in their order, as the pass before
    // the page found them: the page's body pass takes them instead of looking again.
    std::vector<std::optional<TocMatch>> heading_matches;
    // Where the pass before the page found the preamble's end line, and the body after it;
    // UNKNOWN_PLACE unless that pass read the preamble on its own.
    std::uint64_t preamble_end_line = UNKNOWN_PLACE;
    std::uint64_t body_start = UNKNOWN_PLACE;
    // The lookup over the entries, built by finish_toc (collect_toc's last step), or by a
    // lookup that finds entries added since. Callers see only find_toc_entry.
    mutable TocAutomaton lookup;
};

// Takes the next slot for a subject text, folded; an empty text takes none.
void add_toc_entry(TocTable& toc, std::string_view subject);

// Gives the table's memory back; it is empty afterwards.
void free_toc(TocTable& toc);

// Builds the lookup over every entry, on the crew's members too where that pays; collect_toc
// does this at its end.
void finish_toc(TocTable& toc, Crew* crew = nullptr);

// The lowest slot whose text occurs in the line, ASCII letter case aside, at its leftmost
// occurrence; slot order wins over position in the line.
std::optional<TocMatch> find_toc_entry(std::string_view line, const TocTable& toc);

// "LNK" and the slot number in at least three digits: LNK007, LNK123, LNK1000.
void write_anchor_name(Writer& out, std::size_t slot);

// True unless the body is known to write no anchor for the slot, so that a link to it would
// lead nowhere.
bool has_anchor(const TocTable& toc, std::size_t slot);

// The line with one link to the match's anchor around the matched text; no line end.
void write_toc_linked_line(Writer& out, std::string_view line, const TocMatch& match);

}  // namespace digweave
