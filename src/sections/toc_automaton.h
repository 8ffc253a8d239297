// The table-of-contents lookup in one pass over a line: an Aho-Corasick automaton over the
// folded entries, built once when the table is complete.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digweave {

constexpr std::uint32_t NO_TOC_SLOT = UINT32_MAX;

struct TocMatch {
    std::size_t slot = 0;
    std::size_t offset = 0;  // where the entry's text begins in the line
    std::size_t length = 0;  // the entry's length
};

// One state: the entry prefix spelt by the path from the root.
struct TocNode {
    std::uint32_t first_child = 0;  // 0: none (the root is nobody's child)
    std::uint32_t next_sibling = 0;
    std::uint32_t fail = 0;  // the state of the longest proper suffix that is a prefix too
    // The lowest slot among the entries that end in this state, itself or a suffix of it.
    std::uint32_t lowest_slot = NO_TOC_SLOT;
    unsigned char byte = 0;  // on the edge from the parent
};

struct TocAutomaton {
    std::vector<TocNode> nodes;                  // nodes[0] is the root
    std::array<std::uint32_t, 256> from_root{};  // the root's transitions, 0 for "stay"
    std::vector<std::uint32_t> lengths;          // of each slot's entry
};

// `entries` in slot order, already folded to upper case.
void build_toc_automaton(TocAutomaton& automaton, const std::vector<std::string>& entries);

// The lowest slot whose entry occurs in `line` with its letters folded to upper case, at
// that entry's leftmost occurrence: the same as trying slot 0, 1, 2, ... in turn with a
// leftmost substring search, in one pass over the line.
std::optional<TocMatch> find_in_toc_automaton(const TocAutomaton& automaton, std::string_view line);

}  // namespace digweave
