// The table-of-contents lookup in one pass over a line: an Aho-Corasick automaton over the
// folded entries, built once when the table is complete.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace digweave {

constexpr std::uint32_t NO_TOC_SLOT = UINT32_MAX;

struct TocMatch {
    std::size_t slot = 0;
    std::size_t offset = 0;  // where the entry's text begins in the line
    std::size_t length = 0;  // the entry's length
};

// Where an entry's text lies among the texts of all entries, kept end to end.
struct TocEntry {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// A state with children besides its first: where those are listed, in child_bytes and
// children.
struct TocBranch {
    std::uint32_t parent = 0;  // 0 (the root, whose children are in from_root): a free place
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// 64 states' OUTPUT bits, and how many states before them have it: a state's place among
// those with OUTPUT in one look.
struct TocOutputBlock {
    std::uint64_t bits = 0;
    std::uint64_t before = 0;
};

// The states are the prefixes of the entries, state 0 the empty one, numbered depth first:
// a state's first child is the next state, and an entry's states after the prefix it
// shares with others are consecutive. The arrays by state hold state_count items, and the
// build writes every one.
struct TocAutomaton {
    std::array<std::uint32_t, 256> from_root{};  // the root's transitions, 0 for "stay"
    std::size_t state_count = 0;
    // By state: the byte on the edge from its parent.
    std::unique_ptr<unsigned char[]> bytes;
    // By state: whether the next state is its first child, whether it has more, and whether
    // an entry ends in it or in a suffix of it.
    std::unique_ptr<unsigned char[]> flags;
    // By state: the longest proper suffix that is a state.
    std::unique_ptr<std::uint32_t[]> fail;
    // The children after the first, one parent's after another's, found through `branches`
    // (open addressing by parent): siblings lie far apart in the arrays, these do not.
    std::vector<TocBranch> branches;
    std::vector<unsigned char> child_bytes;
    std::vector<std::uint32_t> children;
    std::vector<TocOutputBlock> output_blocks;  // by 64 states
    // By state with OUTPUT, in their order: the lowest slot among the entries that end in it,
    // itself or a suffix of it.
    std::vector<std::uint32_t> lowest_slot;
    std::vector<std::uint32_t> lengths;  // by slot: the entry's length
};

// `entries` in slot order, their texts in `texts`, already folded to upper case.
void build_toc_automaton(TocAutomaton& automaton, std::string_view texts,
                         const std::vector<TocEntry>& entries);

// The lowest slot whose entry occurs in `line` with its letters folded to upper case, at
// that entry's leftmost occurrence: the same as trying slot 0, 1, 2, ... in turn with a
// leftmost substring search, in one pass over the line.
std::optional<TocMatch> find_in_toc_automaton(const TocAutomaton& automaton, std::string_view line);

}  // namespace digweave
