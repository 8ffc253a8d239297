#include "sections/toc_automaton.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "driver/line_input.h"

namespace digweave {

namespace {

constexpr std::uint32_t ROOT = 0;
// The indexes are 32 bits wide; a table of contents beyond them is beyond any memory too.
constexpr std::size_t MAX_INDEX = UINT32_MAX - 1;

std::uint32_t child_of(const TocAutomaton& automaton, std::uint32_t node, unsigned char byte) {
    if (node == ROOT) {
        return automaton.from_root[byte];
    }
    for (std::uint32_t child = automaton.nodes[node].first_child; child != 0;
         child = automaton.nodes[child].next_sibling) {
        if (automaton.nodes[child].byte == byte) {
            return child;
        }
    }
    return 0;
}

std::uint32_t add_child(TocAutomaton& automaton, std::uint32_t node, unsigned char byte) {
    if (automaton.nodes.size() > MAX_INDEX) {
        throw std::bad_alloc();
    }
    auto child = static_cast<std::uint32_t>(automaton.nodes.size());
    TocNode fresh;
    fresh.byte = byte;
    if (node == ROOT) {
        automaton.from_root[byte] = child;
    } else {
        fresh.next_sibling = automaton.nodes[node].first_child;
        automaton.nodes[node].first_child = child;
    }
    automaton.nodes.push_back(fresh);
    return child;
}

// The state after `byte` from `node`, following failure links where no edge leads on.
std::uint32_t step(const TocAutomaton& automaton, std::uint32_t node, unsigned char byte) {
    while (node != ROOT) {
        std::uint32_t next = child_of(automaton, node, byte);
        if (next != 0) {
            return next;
        }
        node = automaton.nodes[node].fail;
    }
    return automaton.from_root[byte];
}

}  // namespace

void build_toc_automaton(TocAutomaton& automaton, const std::vector<std::string>& entries) {
    automaton = TocAutomaton{};
    if (entries.size() > MAX_INDEX) {
        throw std::bad_alloc();
    }
    automaton.nodes.emplace_back();
    automaton.lengths.reserve(entries.size());
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        std::uint32_t node = ROOT;
        for (char c : entries[slot]) {
            auto byte = static_cast<unsigned char>(c);
            std::uint32_t next = child_of(automaton, node, byte);
            node = (next != 0) ? next : add_child(automaton, node, byte);
        }
        // Of two slots with the same text the lower one is always found first.
        std::uint32_t& lowest = automaton.nodes[node].lowest_slot;
        lowest = std::min(lowest, static_cast<std::uint32_t>(slot));
        automaton.lengths.push_back(static_cast<std::uint32_t>(entries[slot].size()));
    }

    // Breadth first, so that every failure target, being shallower, is complete before use.
    std::vector<std::uint32_t> queue;
    queue.reserve(automaton.nodes.size());
    std::copy_if(automaton.from_root.begin(), automaton.from_root.end(), std::back_inserter(queue),
                 [](std::uint32_t child) { return child != 0; });
    for (std::size_t i = 0; i < queue.size(); ++i) {
        std::uint32_t node = queue[i];
        TocNode& state = automaton.nodes[node];
        state.lowest_slot = std::min(state.lowest_slot, automaton.nodes[state.fail].lowest_slot);
        for (std::uint32_t child = state.first_child; child != 0;
             child = automaton.nodes[child].next_sibling) {
            automaton.nodes[child].fail = step(automaton, state.fail, automaton.nodes[child].byte);
            queue.push_back(child);
        }
    }
}

std::optional<TocMatch> find_in_toc_automaton(const TocAutomaton& automaton,
                                              std::string_view line) {
    if (automaton.lengths.empty()) {
        return std::nullopt;
    }
    // A slot found at its first end position is at its leftmost occurrence, and once a slot
    // is found only lower ones can still win; so one pass, stopping early at slot 0.
    std::uint32_t best = automaton.nodes[ROOT].lowest_slot;  // an empty entry occurs at 0
    std::size_t best_end = 0;
    std::uint32_t node = ROOT;
    for (std::size_t i = 0; i < line.size() && best != 0; ++i) {
        node = step(automaton, node, static_cast<unsigned char>(fold_upper(line[i])));
        std::uint32_t lowest = automaton.nodes[node].lowest_slot;
        if (lowest < best) {
            best = lowest;
            best_end = i + 1;
        }
    }
    if (best == NO_TOC_SLOT) {
        return std::nullopt;
    }
    std::size_t length = automaton.lengths[best];
    return TocMatch{best, best_end - length, length};
}

}  // namespace digweave
