#include "sections/toc_automaton.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "driver/line_input.h"

namespace digweave {

namespace {

constexpr std::uint32_t ROOT = 0;
// The indexes are 32 bits wide; a table of contents beyond them is beyond any memory too.
constexpr std::size_t MAX_INDEX = UINT32_MAX - 1;
// How many chains ahead the failure links ask for the nodes they will need.
constexpr std::size_t PREFETCH_AHEAD = 16;
constexpr std::uint32_t MANY_EDGES = 16;

// The trie while entries go in: each state's children in a list.
struct TrieBuilder {
    std::vector<std::uint32_t> first_child;  // 0: none (the root is nobody's child)
    std::vector<std::uint32_t> next_sibling;
    std::vector<unsigned char> bytes;  // on the edge from the parent
};

// The states that one entry added to the trie: consecutive, one per depth, the first of them
// at `depth`, a child of `parent`.
struct TocChain {
    std::uint32_t depth = 0;
    std::uint32_t parent = 0;
    std::uint32_t next = 0;  // the chain's state at the depth being linked
    std::uint32_t last = 0;
};

std::uint32_t child_in_builder(const TocAutomaton& automaton, const TrieBuilder& trie,
                               std::uint32_t state, unsigned char byte) {
    if (state == ROOT) {
        return automaton.from_root[byte];
    }
    for (std::uint32_t child = trie.first_child[state]; child != 0;
         child = trie.next_sibling[child]) {
        if (trie.bytes[child] == byte) {
            return child;
        }
    }
    return 0;
}

std::uint32_t add_child(TocAutomaton& automaton, TrieBuilder& trie, std::uint32_t state,
                        unsigned char byte) {
    if (trie.bytes.size() > MAX_INDEX) {
        throw std::bad_alloc();
    }
    auto child = static_cast<std::uint32_t>(trie.bytes.size());
    trie.bytes.push_back(byte);
    trie.first_child.push_back(0);
    if (state == ROOT) {
        automaton.from_root[byte] = child;
        trie.next_sibling.push_back(0);
    } else {
        trie.next_sibling.push_back(trie.first_child[state]);
        trie.first_child[state] = child;
    }
    return child;
}

// Lays every state's edges side by side, in state order.
void store_edges(TocAutomaton& automaton, const TrieBuilder& trie) {
    std::size_t states = trie.bytes.size();
    automaton.edge_begin.resize(states + 1);
    automaton.edge_bytes.resize(states - 1);
    automaton.edge_targets.resize(states - 1);
    std::uint32_t edge = 0;
    automaton.edge_begin[ROOT] = 0;
    for (std::size_t byte = 0; byte < automaton.from_root.size(); ++byte) {
        if (automaton.from_root[byte] != 0) {
            automaton.edge_bytes[edge] = static_cast<unsigned char>(byte);
            automaton.edge_targets[edge++] = automaton.from_root[byte];
        }
    }
    for (std::size_t state = 1; state < states; ++state) {
        automaton.edge_begin[state] = edge;
        for (std::uint32_t child = trie.first_child[state]; child != 0;
             child = trie.next_sibling[child]) {
            automaton.edge_bytes[edge] = trie.bytes[child];
            automaton.edge_targets[edge++] = child;
        }
    }
    automaton.edge_begin[states] = edge;
}

std::uint32_t child_of(const TocAutomaton& automaton, std::uint32_t state, unsigned char byte) {
    std::uint32_t begin = automaton.edge_begin[state];
    std::uint32_t end = automaton.edge_begin[state + 1];
    // Most states have one edge or a few; memchr pays only for many.
    if (end - begin > MANY_EDGES) {
        const unsigned char* bytes = automaton.edge_bytes.data() + begin;
        const void* found = std::memchr(bytes, byte, end - begin);
        return found == nullptr
                   ? 0
                   : automaton.edge_targets[begin +
                                            static_cast<std::uint32_t>(
                                                static_cast<const unsigned char*>(found) - bytes)];
    }
    for (std::uint32_t edge = begin; edge < end; ++edge) {
        if (automaton.edge_bytes[edge] == byte) {
            return automaton.edge_targets[edge];
        }
    }
    return 0;
}

// The state after `byte` from `state`, following failure links where no edge leads on.
std::uint32_t step(const TocAutomaton& automaton, std::uint32_t state, unsigned char byte) {
    while (state != ROOT) {
        std::uint32_t next = child_of(automaton, state, byte);
        if (next != 0) {
            return next;
        }
        state = automaton.fail[state];
    }
    return automaton.from_root[byte];
}

// Failure links, depth by depth: a state's target is shallower, so every target is complete
// before it is used. Within a depth the chains go in slot order, which walks the arrays
// forwards rather than hopping through them as a breadth-first queue would.
void link_failures(TocAutomaton& automaton, const std::vector<unsigned char>& bytes,
                   std::vector<TocChain>& chains) {
    std::stable_sort(chains.begin(), chains.end(),
                     [](const TocChain& a, const TocChain& b) { return a.depth < b.depth; });
    std::vector<TocChain> active;
    std::size_t waiting = 0;
    for (std::uint32_t depth = 1; waiting < chains.size() || !active.empty(); ++depth) {
        while (waiting < chains.size() && chains[waiting].depth == depth) {
            active.push_back(chains[waiting++]);
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < active.size(); ++i) {
            // The states of one depth lie far apart: ask for them early, so that their
            // fetches overlap.
            if (i + PREFETCH_AHEAD < active.size()) {
                std::uint32_t later = active[i + PREFETCH_AHEAD].next;
                __builtin_prefetch(&automaton.fail[later]);
                __builtin_prefetch(&automaton.lowest_slot[later]);
                __builtin_prefetch(&bytes[later]);
            }
            TocChain chain = active[i];
            std::uint32_t state = chain.next;
            if (depth > 1) {
                automaton.fail[state] = step(automaton, automaton.fail[chain.parent], bytes[state]);
            }
            automaton.lowest_slot[state] = std::min(automaton.lowest_slot[state],
                                                    automaton.lowest_slot[automaton.fail[state]]);
            if (chain.next != chain.last) {
                chain.parent = chain.next++;
                active[kept++] = chain;
            }
        }
        active.resize(kept);
    }
}

}  // namespace

void build_toc_automaton(TocAutomaton& automaton, const std::vector<std::string>& entries) {
    automaton = TocAutomaton{};
    std::size_t total = 0;
    for (const std::string& entry : entries) {
        total += entry.size();
    }
    if (entries.size() > MAX_INDEX || total > MAX_INDEX) {
        throw std::bad_alloc();
    }
    // Room for the most states there can be: no copying while the trie grows, and the pages
    // that shared prefixes leave unused are never touched.
    TrieBuilder trie;
    trie.first_child.reserve(total + 1);
    trie.next_sibling.reserve(total + 1);
    trie.bytes.reserve(total + 1);
    trie.first_child.push_back(0);
    trie.next_sibling.push_back(0);
    trie.bytes.push_back(0);

    std::vector<std::uint32_t> ends;  // by slot: the state where the entry ends
    ends.reserve(entries.size());
    std::vector<TocChain> chains;
    for (const std::string& entry : entries) {
        std::uint32_t state = ROOT;
        std::size_t depth = 0;
        for (; depth < entry.size(); ++depth) {
            std::uint32_t next =
                child_in_builder(automaton, trie, state, static_cast<unsigned char>(entry[depth]));
            if (next == 0) {
                break;
            }
            state = next;
        }
        if (depth < entry.size()) {
            TocChain chain{static_cast<std::uint32_t>(depth + 1), state, 0, 0};
            for (; depth < entry.size(); ++depth) {
                state = add_child(automaton, trie, state, static_cast<unsigned char>(entry[depth]));
            }
            chain.last = state;
            chain.next = state - static_cast<std::uint32_t>(entry.size() - chain.depth);
            chains.push_back(chain);
        }
        ends.push_back(state);
        automaton.lengths.push_back(static_cast<std::uint32_t>(entry.size()));
    }

    store_edges(automaton, trie);
    // The lists are in the edges now: their memory, already in use, takes the links.
    std::size_t states = trie.bytes.size();
    automaton.fail = std::move(trie.first_child);
    automaton.lowest_slot = std::move(trie.next_sibling);
    automaton.fail.assign(states, ROOT);
    automaton.lowest_slot.assign(states, NO_TOC_SLOT);
    const std::vector<unsigned char>& bytes = trie.bytes;
    // Of two slots with the same text the lower one is always found first.
    for (std::size_t slot = ends.size(); slot-- > 0;) {
        automaton.lowest_slot[ends[slot]] = static_cast<std::uint32_t>(slot);
    }
    link_failures(automaton, bytes, chains);
}

std::optional<TocMatch> find_in_toc_automaton(const TocAutomaton& automaton,
                                              std::string_view line) {
    if (automaton.lengths.empty()) {
        return std::nullopt;
    }
    // A slot found at its first end position is at its leftmost occurrence, and once a slot
    // is found only lower ones can still win; so one pass, stopping early at slot 0.
    std::uint32_t best = automaton.lowest_slot[ROOT];  // an empty entry occurs at 0
    std::size_t best_end = 0;
    std::uint32_t state = ROOT;
    for (std::size_t i = 0; i < line.size() && best != 0; ++i) {
        state = step(automaton, state, static_cast<unsigned char>(fold_upper(line[i])));
        std::uint32_t lowest = automaton.lowest_slot[state];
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
