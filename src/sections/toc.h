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

namespace digweave {

// The lookup's automaton (Aho-Corasick) over every entry: one pass over a line finds the
// lowest slot whose text occurs in it, however many entries there are.
struct TocNode {
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;
    std::uint32_t first_child = NONE;
    std::uint32_t next_sibling = NONE;
    std::uint32_t fail = 0;  // the node of the longest proper suffix that is in the trie
    // The lowest slot whose entry ends here: its own, or one that is a suffix of it.
    std::uint32_t lowest_slot = NONE;
    unsigned char byte = 0;
};

struct TocAutomaton {
    std::size_t entries_built = 0;  // how many entries the nodes hold; 0: not built
    std::vector<TocNode> nodes;     // nodes[0] is the root
    std::array<std::uint32_t, 256> root_children{};
};

struct TocTable {
    std::vector<std::string> entries;  // by slot: subject texts folded to upper case, never empty
    // By slot: the body gives the slot a heading with its anchor. Empty while not known; then
    // every slot counts as anchored.
    std::vector<bool> anchored;
    // The lookup's own state. Callers see only find_toc_entry, so how it searches may change.
    mutable std::string folded_line;  // the line being looked up, folded, reused line to line
    mutable TocAutomaton automaton;   // built by the first lookup after an entry was added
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

// True unless the body is known to write no anchor for the slot, so that a link to it would
// lead nowhere.
bool has_anchor(const TocTable& toc, std::size_t slot);

// The line with one link to the match's anchor around the matched text; no line end.
void write_toc_linked_line(Writer& out, std::string_view line, const TocMatch& match);

}  // namespace digweave
