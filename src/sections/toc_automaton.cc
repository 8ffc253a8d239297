#include "sections/toc_automaton.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "driver/line_input.h"

namespace digweave {

namespace {

constexpr std::uint32_t ROOT = 0;
// The indexes are 32 bits wide; a table of contents beyond them is beyond any memory too.
constexpr std::size_t MAX_INDEX = UINT32_MAX - 1;
// How many chains ahead the failure links ask for the nodes they will need.
constexpr std::size_t PREFETCH_AHEAD = 16;

// The states that one entry added to the trie: consecutive, one per depth, the first of them
// at `depth`, a child of `parent`.
struct TocChain {
    std::uint32_t depth = 0;
    std::uint32_t parent = 0;
    std::uint32_t next = 0;  // the chain's state at the depth being linked
    std::uint32_t last = 0;
};

// The arrays of an automaton as plain pointers, for the loops that step through it.
struct TocView {
    const std::uint32_t* from_root = nullptr;
    const std::uint32_t* edge_begin = nullptr;
    const unsigned char* edge_bytes = nullptr;
    const std::uint32_t* edge_targets = nullptr;
    const std::uint32_t* fail = nullptr;
};

TocView view_of(const TocAutomaton& automaton) {
    return TocView{automaton.from_root.data(), automaton.edge_begin.data(),
                   automaton.edge_bytes.data(), automaton.edge_targets.data(),
                   automaton.fail.data()};
}

// The state after `byte` from `state`, following failure links where no edge leads on.
// Edges are few but for a rare state, so a plain scan of their bytes serves.
std::uint32_t step(const TocView& view, std::uint32_t state, unsigned char byte) {
    while (state != ROOT) {
        std::uint32_t edge = view.edge_begin[state];
        std::uint32_t end = view.edge_begin[state + 1];
        while (edge < end && view.edge_bytes[edge] != byte) {
            ++edge;
        }
        if (edge < end) {
            return view.edge_targets[edge];
        }
        state = view.fail[state];
    }
    return view.from_root[byte];
}

// Failure links, depth by depth: a state's target is shallower, so every target is complete
// before it is used. Within a depth the chains go in the order of their states, which walks
// the arrays forwards rather than hopping through them as a breadth-first queue would.
void link_failures(TocAutomaton& automaton, const std::vector<unsigned char>& bytes,
                   std::vector<TocChain>& chains) {
    std::stable_sort(chains.begin(), chains.end(),
                     [](const TocChain& a, const TocChain& b) { return a.depth < b.depth; });
    std::vector<TocChain> active;
    std::size_t waiting = 0;
    TocView view = view_of(automaton);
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
            TocChain& chain = active[i];
            std::uint32_t state = chain.next;
            automaton.fail[state] =
                depth > 1 ? step(view, automaton.fail[chain.parent], bytes[state]) : ROOT;
            automaton.lowest_slot[state] = std::min(automaton.lowest_slot[state],
                                                    automaton.lowest_slot[automaton.fail[state]]);
            if (chain.next != chain.last) {
                chain.parent = chain.next++;
                if (kept != i) {
                    active[kept] = chain;
                }
                ++kept;
            }
        }
        active.resize(kept);
    }
}

// Eight bytes of an entry from `depth` on, the first of them highest, and how many of them
// the entry has: in this order keys sort as the texts do.
struct SortKey {
    std::uint64_t bytes = 0;
    std::uint32_t count = 0;
    std::uint32_t slot = 0;
};

constexpr std::size_t KEY_BYTES = 8;

SortKey key_of(const std::string& entry, std::size_t depth, std::uint32_t slot) {
    SortKey key{0, 0, slot};
    for (std::size_t i = depth; i < depth + KEY_BYTES; ++i) {
        key.bytes <<= 8U;
        if (i < entry.size()) {
            key.bytes |= static_cast<unsigned char>(entry[i]);
            ++key.count;
        }
    }
    return key;
}

// The slots in the order of their texts: sorted eight bytes at a time, each run that agrees
// on all eight sorted again on the next eight, so that comparing is of integers.
std::vector<std::uint32_t> slots_by_text(const std::vector<std::string>& entries) {
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t depth = 0;
    };
    std::vector<SortKey> keys(entries.size());
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        keys[slot] = key_of(entries[slot], 0, static_cast<std::uint32_t>(slot));
    }
    auto less = [](const SortKey& a, const SortKey& b) {
        return a.bytes < b.bytes || (a.bytes == b.bytes && a.count < b.count);
    };
    std::vector<Run> runs{Run{0, keys.size(), 0}};
    while (!runs.empty()) {
        Run run = runs.back();
        runs.pop_back();
        if (run.depth > 0) {
            for (std::size_t i = run.begin; i < run.end; ++i) {
                keys[i] = key_of(entries[keys[i].slot], run.depth, keys[i].slot);
            }
        }
        std::sort(keys.begin() + static_cast<std::ptrdiff_t>(run.begin),
                  keys.begin() + static_cast<std::ptrdiff_t>(run.end), less);
        for (std::size_t i = run.begin; i < run.end;) {
            std::size_t j = i + 1;
            while (j < run.end && keys[j].bytes == keys[i].bytes &&
                   keys[j].count == keys[i].count) {
                ++j;
            }
            // Texts that agree on eight bytes and go on: the next eight decide.
            if (j - i > 1 && keys[i].count == KEY_BYTES) {
                runs.push_back(Run{i, j, run.depth + KEY_BYTES});
            }
            i = j;
        }
    }
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        order[i] = keys[i].slot;
    }
    return order;
}

// How many leading bytes two entries share.
std::size_t common_prefix(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// Lays every state's edges side by side: the children of each state in the order of their
// numbers, which, the entries having gone in sorted, is the order of their bytes.
void store_edges(TocAutomaton& automaton, const std::vector<std::uint32_t>& parents,
                 const std::vector<unsigned char>& bytes) {
    std::size_t states = parents.size();
    automaton.edge_begin.assign(states + 1, 0);
    for (std::size_t state = 1; state < states; ++state) {
        ++automaton.edge_begin[parents[state] + 1];
    }
    for (std::size_t state = 1; state <= states; ++state) {
        automaton.edge_begin[state] += automaton.edge_begin[state - 1];
    }
    automaton.edge_bytes.resize(states - 1);
    automaton.edge_targets.resize(states - 1);
    // Each parent's begin serves as its cursor and ends where the next parent's began.
    for (std::size_t state = 1; state < states; ++state) {
        std::uint32_t edge = automaton.edge_begin[parents[state]]++;
        automaton.edge_bytes[edge] = bytes[state];
        automaton.edge_targets[edge] = static_cast<std::uint32_t>(state);
        if (parents[state] == ROOT) {
            automaton.from_root[bytes[state]] = static_cast<std::uint32_t>(state);
        }
    }
    for (std::size_t state = states; state > 0; --state) {
        automaton.edge_begin[state] = automaton.edge_begin[state - 1];
    }
    automaton.edge_begin[ROOT] = 0;
}

}  // namespace

void build_toc_automaton(TocAutomaton& automaton, const std::vector<std::string>& entries) {
    automaton = TocAutomaton{};
    std::size_t total = std::accumulate(
        entries.begin(), entries.end(), std::size_t{0},
        [](std::size_t sum, const std::string& entry) { return sum + entry.size(); });
    if (entries.size() > MAX_INDEX || total > MAX_INDEX) {
        throw std::bad_alloc();
    }
    // In sorted order an entry shares its prefix with the one before it, and its own states
    // follow on: the trie grows at its end, states numbered depth first.
    automaton.lengths.resize(entries.size());
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        automaton.lengths[slot] = static_cast<std::uint32_t>(entries[slot].size());
    }
    std::vector<std::uint32_t> order = slots_by_text(entries);

    // Room for the most states there can be; the pages that shared prefixes leave unused
    // are never touched.
    std::vector<std::uint32_t> parents;
    std::vector<unsigned char> bytes;  // on the edge from the parent
    parents.reserve(total + 1);
    bytes.reserve(total + 1);
    parents.push_back(ROOT);
    bytes.push_back(0);
    std::vector<std::uint32_t> path{ROOT};            // the states of the entry before, by depth
    std::vector<std::uint32_t> ends(entries.size());  // by slot: the state where it ends
    std::vector<TocChain> chains;
    const std::string* previous = nullptr;
    for (std::uint32_t slot : order) {
        const std::string& entry = entries[slot];
        std::size_t depth = previous == nullptr ? 0 : common_prefix(*previous, entry);
        path.resize(depth + 1);
        if (depth < entry.size()) {
            TocChain chain{static_cast<std::uint32_t>(depth + 1), path[depth],
                           static_cast<std::uint32_t>(parents.size()), 0};
            for (; depth < entry.size(); ++depth) {
                path.push_back(static_cast<std::uint32_t>(parents.size()));
                parents.push_back(path[depth]);
                bytes.push_back(static_cast<unsigned char>(entry[depth]));
            }
            chain.last = path.back();
            chains.push_back(chain);
        }
        ends[slot] = path[entry.size()];
        previous = &entry;
    }

    store_edges(automaton, parents, bytes);
    // The parents are in the edges now: their memory, already in use, takes the links.
    std::size_t states = parents.size();
    // Every state but the root gets its link below.
    automaton.fail = std::move(parents);
    automaton.fail[ROOT] = ROOT;
    automaton.lowest_slot.assign(states, NO_TOC_SLOT);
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
    const std::uint32_t* lowest_slot = automaton.lowest_slot.data();
    TocView view = view_of(automaton);
    std::uint32_t best = lowest_slot[ROOT];  // an empty entry occurs at 0
    std::size_t best_end = 0;
    std::uint32_t state = ROOT;
    for (std::size_t i = 0; i < line.size() && best != 0; ++i) {
        state = step(view, state, static_cast<unsigned char>(fold_upper(line[i])));
        if (lowest_slot[state] < best) {
            best = lowest_slot[state];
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
