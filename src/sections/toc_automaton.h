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

// The states are the prefixes of the entries, state 0 the empty one, numbered depth first:
// a state's first child is the next state, and an entry's states after the prefix it
// shares with others are consecutive.
struct TocAutomaton {
    std::array<std::uint32_t, 256> from_root{};  // the root's transitions, 0 for "stay"
    // By state: the index of its next sibling (0: none), and HAS_CHILDREN when it has any.
    std::vector<std::uint32_t> next_sibling;
    std::vector<unsigned char> bytes;  // by state: the byte on the edge from its parent
    std::vector<std::uint32_t> fail;   // by state: the longest proper suffix that is a state
    // By state: the lowest slot among the entries that end in it, itself or a suffix of it.
    std::vector<std::uint32_t> lowest_slot;
    std::vector<std::uint32_t> lengths;  // by slot: the entry's length
};

// `entries` in slot order, already folded to upper case.
void build_toc_automaton(TocAutomaton& automaton, const std::vector<std::string>& entries);

// The lowest slot whose entry occurs in `line` with its letters folded to upper case, at
// that entry's leftmost occurrence: the same as trying slot 0, 1, 2, ... in turn with a
// leftmost substring search, in one pass over the line.
std::optional<TocMatch> find_in_toc_automaton(const TocAutomaton& automaton, std::string_view line);

}  // namespace digweave
