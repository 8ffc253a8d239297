#include "sections/toc_automaton.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "driver/line_input.h"

namespace digweave {

namespace {

constexpr std::uint32_t ROOT = 0;
// Indexes of 31 bits, the top bit of 32 marking a state while the automaton is built; a
// table of contents beyond them is beyond any memory too.
constexpr std::size_t MAX_INDEX = (std::size_t{1} << 31U) - 1;

// Marks, in next_sibling, a state whose first child is the state after it.
constexpr std::uint32_t HAS_CHILDREN = 1U << 31U;

// The arrays of an automaton as plain pointers, for the loops that step through it.
struct TocView {
    const std::uint32_t* from_root = nullptr;
    const std::uint32_t* next_sibling = nullptr;
    const unsigned char* bytes = nullptr;
    const std::uint32_t* fail = nullptr;
};

TocView view_of(const TocAutomaton& automaton) {
    return TocView{automaton.from_root.data(), automaton.next_sibling.data(),
                   automaton.bytes.data(), automaton.fail.data()};
}

// The child of `state` (not the root) reached by `byte`, or 0.
std::uint32_t child_of(const TocView& view, std::uint32_t state, unsigned char byte) {
    if ((view.next_sibling[state] & HAS_CHILDREN) == 0) {
        return 0;
    }
    std::uint32_t child = state + 1;
    while (view.bytes[child] != byte) {
        child = view.next_sibling[child] & ~HAS_CHILDREN;
        if (child == 0) {
            return 0;
        }
    }
    return child;
}

// The state after `byte` from `state`, following failure links where no edge leads on.
std::uint32_t step(const TocView& view, std::uint32_t state, unsigned char byte) {
    while (state != ROOT) {
        std::uint32_t child = child_of(view, state, byte);
        if (child != 0) {
            return child;
        }
        state = view.fail[state];
    }
    return view.from_root[byte];
}

// A link that is still the state's parent: its failure link is not known yet.
constexpr std::uint32_t PENDING = 1U << 31U;

// What linking reads and writes: the automaton's edges, and by state the link (the parent,
// marked PENDING, until the failure link replaces it) and the lowest slot.
struct TocLinking {
    TocView view;
    std::uint32_t* link = nullptr;
    std::uint32_t* lowest_slot = nullptr;
};

// Gives `state` its failure link and its final lowest slot when the shallower states that
// takes are linked (the parent, those the search from the parent's link passes through,
// the link's target) and returns ROOT; otherwise returns the first of them that is not.
std::uint32_t try_link(const TocLinking& linking, std::uint32_t state) {
    std::uint32_t* link = linking.link;
    std::uint32_t parent = link[state] & ~PENDING;
    std::uint32_t target = ROOT;
    if (parent != ROOT) {
        if ((link[parent] & PENDING) != 0) {
            return parent;
        }
        unsigned char byte = linking.view.bytes[state];
        for (std::uint32_t from = link[parent];; from = link[from]) {
            if (from == ROOT) {
                target = linking.view.from_root[byte];
                break;
            }
            std::uint32_t child = child_of(linking.view, from, byte);
            if (child != 0) {
                target = child;
                break;
            }
            if ((link[from] & PENDING) != 0) {
                return from;
            }
        }
        if ((link[target] & PENDING) != 0) {
            return target;
        }
    }
    link[state] = target;
    linking.lowest_slot[state] = std::min(linking.lowest_slot[state], linking.lowest_slot[target]);
    return ROOT;
}

// Failure links in the order of the states, which walks the arrays forwards; `link` holds
// each state's parent, marked PENDING, until its link replaces it. A state's parent comes
// before it; a state that needs a later one (always a shallower one) has it linked first.
void link_failures(TocAutomaton& automaton, std::vector<std::uint32_t>& link) {
    TocLinking linking{view_of(automaton), link.data(), automaton.lowest_slot.data()};
    std::vector<std::uint32_t> waiting;
    std::uint32_t* lowest = automaton.lowest_slot.data();
    for (std::size_t state = 1; state < link.size(); ++state) {
        if ((link[state] & PENDING) == 0) {
            continue;
        }
        // Most often the parent is the root or links to it: the root's edge decides.
        std::uint32_t parent = link[state] & ~PENDING;
        if (parent == ROOT || link[parent] == ROOT) {
            std::uint32_t target =
                parent == ROOT ? ROOT : automaton.from_root[automaton.bytes[state]];
            if ((link[target] & PENDING) == 0) {
                link[state] = target;
                lowest[state] = std::min(lowest[state], lowest[target]);
                continue;
            }
        }
        std::uint32_t needed = try_link(linking, static_cast<std::uint32_t>(state));
        if (needed == ROOT) {
            continue;
        }
        waiting.assign({static_cast<std::uint32_t>(state), needed});
        while (!waiting.empty()) {
            std::uint32_t current = waiting.back();
            if ((link[current] & PENDING) == 0) {
                waiting.pop_back();
                continue;
            }
            needed = try_link(linking, current);
            if (needed == ROOT) {
                waiting.pop_back();
            } else {
                waiting.push_back(needed);
            }
        }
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
    std::vector<std::uint32_t>& next_sibling = automaton.next_sibling;
    std::vector<unsigned char>& bytes = automaton.bytes;
    parents.reserve(total + 1);
    next_sibling.reserve(total + 1);
    bytes.reserve(total + 1);
    parents.push_back(ROOT);
    next_sibling.push_back(0);
    bytes.push_back(0);
    std::vector<std::uint32_t> path{ROOT};            // the states of the entry before, by depth
    std::vector<std::uint32_t> ends(entries.size());  // by slot: the state where it ends
    const std::string* previous = nullptr;
    for (std::uint32_t slot : order) {
        const std::string& entry = entries[slot];
        std::size_t depth = previous == nullptr ? 0 : common_prefix(*previous, entry);
        if (depth < entry.size()) {
            auto first = static_cast<std::uint32_t>(parents.size());
            std::uint32_t parent = path[depth];
            // Where the entry before went on from here, it went to the last child so far:
            // the first new state follows that one as a sibling. Otherwise the parent is the
            // last state made, and the new one, right after it, its first child.
            if (path.size() > depth + 1) {
                next_sibling[path[depth + 1]] |= first;
            } else if (parent != ROOT) {
                next_sibling[parent] |= HAS_CHILDREN;
            }
            if (parent == ROOT) {
                automaton.from_root[static_cast<unsigned char>(entry[depth])] = first;
            }
        }
        path.resize(depth + 1);
        // Each new state but the last has the next one as its child.
        for (; depth < entry.size(); ++depth) {
            path.push_back(static_cast<std::uint32_t>(parents.size()));
            parents.push_back(path[depth] | PENDING);
            next_sibling.push_back(depth + 1 < entry.size() ? HAS_CHILDREN : 0);
            bytes.push_back(static_cast<unsigned char>(entry[depth]));
        }
        ends[slot] = path[entry.size()];
        previous = &entry;
    }

    automaton.lowest_slot.assign(parents.size(), NO_TOC_SLOT);
    // Of two slots with the same text the lower one is always found first.
    for (std::size_t slot = ends.size(); slot-- > 0;) {
        automaton.lowest_slot[ends[slot]] = static_cast<std::uint32_t>(slot);
    }
    // A state's parent is needed only until its link is known: one array serves for both.
    link_failures(automaton, parents);
    automaton.fail = std::move(parents);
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
        auto byte = static_cast<unsigned char>(fold_upper(line[i]));
        // At the root most bytes lead nowhere, and staying there finds nothing new.
        state = (state == ROOT) ? view.from_root[byte] : step(view, state, byte);
        if (state != ROOT && lowest_slot[state] < best) {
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
