#include "toc/automaton.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/line_tests.h"

namespace digweave {

namespace {

constexpr std::uint32_t ROOT = 0;
// Indexes fit 31 bits, below NO_TOC_SLOT: a table of contents beyond them is beyond any
// memory too.
constexpr std::size_t MAX_INDEX = (std::size_t{1} << 31U) - 1;

// A state's flags.
constexpr unsigned char FIRST_CHILD = 1U;    // the next state is its child
constexpr unsigned char MORE_CHILDREN = 2U;  // it has children in `branches` too
constexpr unsigned char OUTPUT = 4U;         // an entry ends in it or in a suffix of it

constexpr std::size_t BLOCK_STATES = 64;

// The arrays of an automaton as plain pointers, for the loops that step through it.
struct TocView {
    const std::uint32_t* from_root = nullptr;
    const unsigned char* bytes = nullptr;
    const unsigned char* flags = nullptr;
    const std::uint32_t* fail = nullptr;
    const TocBranch* branches = nullptr;
    std::size_t branch_places = 0;
    const unsigned char* child_bytes = nullptr;
    const std::uint32_t* children = nullptr;
};

TocView view_of(const TocAutomaton& automaton) {
    return TocView{automaton.from_root.data(),   automaton.bytes.get(),
                   automaton.flags.get(),        automaton.fail.get(),
                   automaton.branches.data(),    automaton.branches.size(),
                   automaton.child_bytes.data(), automaton.children.data()};
}

std::string_view text_of(std::string_view texts, const TocEntry& entry) {
    return texts.substr(entry.offset, entry.length);
}

// The bits set in `bits`, counted in a few steps: without a processor's own instruction for
// it, std::bitset's count is a call into the compiler's runtime.
constexpr std::uint64_t count_bits(std::uint64_t bits) {
    bits -= (bits >> 1U) & 0x5555555555555555ULL;
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2U) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4U)) & 0x0F0F0F0F0F0F0F0FULL;
    return (bits * 0x0101010101010101ULL) >> 56U;
}

static_assert(count_bits(0) == 0 && count_bits(~std::uint64_t{0}) == 64 && count_bits(0x8001) == 2);

// The place of `state`, which has OUTPUT, in lowest_slot.
std::size_t output_index(const TocAutomaton& automaton, std::size_t state) {
    const TocOutputBlock& block = automaton.output_blocks[state / BLOCK_STATES];
    std::uint64_t below = (std::uint64_t{1} << (state % BLOCK_STATES)) - 1;
    return block.before + count_bits(block.bits & below);
}

// Where the search for `parent` begins among `places` places.
std::size_t branch_place(std::uint32_t parent, std::size_t places) {
    std::uint64_t hash = (parent * 0x9E3779B97F4A7C15ULL) >> 32U;
    return static_cast<std::size_t>((hash * places) >> 32U);
}

// The branch of `state`, which has MORE_CHILDREN.
const TocBranch& branch_of(const TocView& view, std::uint32_t state) {
    std::size_t place = branch_place(state, view.branch_places);
    while (view.branches[place].parent != state) {
        place = place + 1 == view.branch_places ? 0 : place + 1;
    }
    return view.branches[place];
}

// The child of `state`, which has MORE_CHILDREN, reached by `byte` other than its first; or 0.
std::uint32_t listed_child(const TocView& view, std::uint32_t state, unsigned char byte) {
    const TocBranch& branch = branch_of(view, state);
    for (std::uint32_t i = branch.first; i < branch.first + branch.count; ++i) {
        if (view.child_bytes[i] == byte) {
            return view.children[i];
        }
    }
    return 0;
}

// The child of `state` (not the root) reached by `byte`, or 0.
std::uint32_t child_of(const TocView& view, std::uint32_t state, unsigned char byte) {
    unsigned char flags = view.flags[state];
    if ((flags & FIRST_CHILD) != 0 && view.bytes[state + 1] == byte) {
        return state + 1;
    }
    return (flags & MORE_CHILDREN) != 0 ? listed_child(view, state, byte) : 0;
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

constexpr std::uint64_t EACH_BYTE = 0x0101010101010101ULL;

// Eight bytes with the letters folded to upper case: a byte below 128 from 'a' to 'z'
// loses 32.
std::uint64_t fold_eight(std::uint64_t eight) {
    std::uint64_t low = eight & (EACH_BYTE * 0x7FU);
    std::uint64_t from_a = low + EACH_BYTE * (0x80U - 'a');
    std::uint64_t past_z = low + EACH_BYTE * (0x80U - 'z' - 1);
    std::uint64_t lower = from_a & ~past_z & ~eight & (EACH_BYTE * 0x80U);
    return eight - (lower >> 2U);
}

// Whether none of the eight states after `state` (all of them states) has OUTPUT, and their
// bytes are the eight of `text` folded. A state without children is where an entry ends, so
// that then each of them is the first child of the one before, as is the first of `state`
// when `state` has no OUTPUT either.
bool along_eight(const TocView& view, std::uint32_t state, const char* text) {
    std::uint64_t flags = 0;
    std::memcpy(&flags, view.flags + state + 1, sizeof flags);
    if ((flags & (EACH_BYTE * OUTPUT)) != 0) {
        return false;
    }
    std::uint64_t eight = 0;
    std::uint64_t expected = 0;
    std::memcpy(&eight, text, sizeof eight);
    std::memcpy(&expected, view.bytes + state + 1, sizeof expected);
    return fold_eight(eight) == expected;
}

void mark_output(TocAutomaton& automaton, std::size_t state) {
    automaton.flags[state] |= OUTPUT;
    automaton.output_blocks[state / BLOCK_STATES].bits |= std::uint64_t{1}
                                                          << (state % BLOCK_STATES);
}

// Calls `visit` for each child of `state` (not the root): the next state when it is the
// first child, then those listed in `branches`.
template <typename Visit>
void for_each_child(const TocView& view, std::uint32_t state, Visit visit) {
    unsigned char flags = view.flags[state];
    if ((flags & FIRST_CHILD) != 0) {
        visit(state + 1);
    }
    if ((flags & MORE_CHILDREN) != 0) {
        const TocBranch& branch = branch_of(view, state);
        for (std::uint32_t i = branch.first; i < branch.first + branch.count; ++i) {
            visit(view.children[i]);
        }
    }
}

// Links the children of `state`, whose own link is known: a child's link is found from its
// parent's. A child whose link has OUTPUT gets OUTPUT too (an entry that ends in the link
// ends in the child), and goes into `inheritors`. Gives back a child whose link is the root,
// for its own children's links are found from the root alone and can be found at once; the
// other children go into `later`.
std::uint32_t link_children(TocAutomaton& automaton, const TocView& view, std::uint32_t state,
                            std::vector<std::uint32_t>& later,
                            std::vector<std::uint32_t>& inheritors) {
    std::uint32_t link = view.fail[state];
    std::uint32_t at_once = ROOT;
    for_each_child(view, state, [&](std::uint32_t child) {
        std::uint32_t target =
            link == ROOT ? view.from_root[view.bytes[child]] : step(view, link, view.bytes[child]);
        automaton.fail[child] = target;
        if (target != ROOT && (view.flags[target] & OUTPUT) != 0) {
            mark_output(automaton, child);
            inheritors.push_back(child);
        }
        if (target == ROOT && at_once == ROOT) {
            at_once = child;
        } else {
            later.push_back(child);
        }
    });
    return at_once;
}

// Links `state`'s children, and on down from those whose links are the root.
void link_below(TocAutomaton& automaton, const TocView& view, std::uint32_t state,
                std::vector<std::uint32_t>& later, std::vector<std::uint32_t>& inheritors) {
    std::uint32_t* fail = automaton.fail.get();
    const unsigned char* flags = view.flags;
    const unsigned char* bytes = view.bytes;
    while (state != ROOT) {
        // Most often, along an entry's own states: an only child whose parent's link is the
        // root and whose byte begins no entry has the root for its link too.
        if (fail[state] == ROOT) {
            while ((flags[state] & (FIRST_CHILD | MORE_CHILDREN)) == FIRST_CHILD &&
                   view.from_root[bytes[state + 1]] == ROOT) {
                fail[++state] = ROOT;
            }
        }
        state = link_children(automaton, view, state, later, inheritors);
    }
}

// Every state's failure link. A child's link is found by following edges and links from its
// parent's link, and is at most one deeper than that: the links on the way, and the OUTPUT
// of where they lead, must be settled by then. So the states go in rounds, the root's children
// first: a state in round r is no deeper than r and its link is shallower than r, and the rounds
// before have linked every state of depth r or less. A state whose link is the root has its
// children linked at once, since their links are found from the root alone; the others go into the
// next round. Only two rounds' states are held, no two of them on one path: no more than the
// entries. `inheritors` gets the states that inherit OUTPUT, each after its link.
void link_failures(TocAutomaton& automaton, std::vector<std::uint32_t>& inheritors) {
    TocView view = view_of(automaton);
    std::vector<std::uint32_t> round;
    std::vector<std::uint32_t> next;
    for (std::uint32_t child : automaton.from_root) {
        if (child != ROOT) {
            automaton.fail[child] = ROOT;
            round.push_back(child);
        }
    }
    while (!round.empty()) {
        next.clear();
        for (std::uint32_t state : round) {
            link_below(automaton, view, state, next, inheritors);
        }
        round.swap(next);
    }
}

// Each state with OUTPUT gets the lowest slot among the entries that end in it (`ends`: by
// slot, the state where it ends) or in a suffix of it: for an inheritor that of its link too,
// which is shallower and so settled before it.
void settle_lowest_slots(TocAutomaton& automaton, const std::vector<std::uint32_t>& ends,
                         const std::vector<std::uint32_t>& inheritors) {
    std::size_t outputs = 0;
    for (TocOutputBlock& block : automaton.output_blocks) {
        block.before = outputs;
        outputs += count_bits(block.bits);
    }
    std::vector<std::uint32_t>& lowest = automaton.lowest_slot;
    lowest.assign(outputs, NO_TOC_SLOT);
    for (std::size_t slot = ends.size(); slot-- > 0;) {
        lowest[output_index(automaton, ends[slot])] = static_cast<std::uint32_t>(slot);
    }
    for (std::uint32_t state : inheritors) {
        std::uint32_t& own = lowest[output_index(automaton, state)];
        own = std::min(own, lowest[output_index(automaton, automaton.fail[state])]);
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

SortKey key_of(std::string_view entry, std::size_t depth, std::uint32_t slot) {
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
std::vector<std::uint32_t> slots_by_text(std::string_view texts,
                                         const std::vector<TocEntry>& entries) {
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t depth = 0;
    };
    std::vector<SortKey> keys(entries.size());
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        keys[slot] = key_of(text_of(texts, entries[slot]), 0, static_cast<std::uint32_t>(slot));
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
                keys[i] = key_of(text_of(texts, entries[keys[i].slot]), run.depth, keys[i].slot);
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
std::size_t common_prefix(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// The branches in the open addressing table: twice as many places as branches, so that a
// search ends after a few.
void place_branches(TocAutomaton& automaton, const std::vector<TocBranch>& found) {
    if (found.empty()) {
        return;
    }
    std::size_t places = 2 * found.size() + 1;
    automaton.branches.assign(places, TocBranch{});
    for (const TocBranch& branch : found) {
        std::size_t place = branch_place(branch.parent, places);
        while (automaton.branches[place].parent != ROOT) {
            place = place + 1 == places ? 0 : place + 1;
        }
        automaton.branches[place] = branch;
    }
}

// The children after the first of the states on the path of the entries so far, while more
// may come: those of the deepest on top.
struct OpenBranches {
    struct Open {
        std::size_t depth = 0;
        std::uint32_t parent = ROOT;
        std::size_t first = 0;  // in `children`
    };
    std::vector<Open> open;
    std::vector<std::uint32_t> children;
    std::vector<TocBranch> closed;
};

// No more children come to the branches deeper than `depth`: their lists go to the automaton.
void close_branches(OpenBranches& branches, std::size_t depth, TocAutomaton& automaton) {
    while (!branches.open.empty() && branches.open.back().depth > depth) {
        const OpenBranches::Open& open = branches.open.back();
        auto first = static_cast<std::uint32_t>(automaton.children.size());
        for (std::size_t i = open.first; i < branches.children.size(); ++i) {
            automaton.children.push_back(branches.children[i]);
            automaton.child_bytes.push_back(automaton.bytes[branches.children[i]]);
        }
        branches.closed.push_back(TocBranch{
            open.parent, first, static_cast<std::uint32_t>(branches.children.size() - open.first)});
        branches.children.resize(open.first);
        branches.open.pop_back();
    }
}

}  // namespace

void build_toc_automaton(TocAutomaton& automaton, std::string_view texts,
                         const std::vector<TocEntry>& entries) {
    automaton = TocAutomaton{};
    if (entries.size() > MAX_INDEX) {
        throw std::bad_alloc();
    }
    automaton.lengths.resize(entries.size());
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        automaton.lengths[slot] = entries[slot].length;
    }
    // In sorted order an entry shares its prefix with the one before it, and its own states
    // follow on: the trie grows at its end, by the bytes after that prefix.
    std::vector<std::uint32_t> order = slots_by_text(texts, entries);
    std::vector<std::uint32_t> shared(order.size());
    std::size_t count = 1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::string_view entry = text_of(texts, entries[order[i]]);
        if (i > 0) {
            shared[i] = static_cast<std::uint32_t>(
                common_prefix(text_of(texts, entries[order[i - 1]]), entry));
        }
        count += entry.size() - shared[i];
        if (count > MAX_INDEX) {
            throw std::bad_alloc();
        }
    }
    automaton.state_count = count;
    automaton.bytes.reset(new unsigned char[count]);
    automaton.flags.reset(new unsigned char[count]);
    automaton.fail.reset(new std::uint32_t[count]);
    // Each state but the last of an entry's own has the next one as its child: the last one's
    // flag is cleared when it is made, and set again if the next entry goes on from it.
    std::fill_n(automaton.flags.get(), count, FIRST_CHILD);
    automaton.bytes[ROOT] = 0;
    automaton.flags[ROOT] = 0;
    automaton.fail[ROOT] = ROOT;
    count = 1;

    // The path of the entry before is kept as runs of consecutive states: from depth `depth`
    // on, the states `first`, `first` + 1, ...
    struct Run {
        std::size_t depth = 0;
        std::uint32_t first = ROOT;
    };
    std::vector<Run> path{Run{}};
    OpenBranches branches;
    std::vector<std::uint32_t> ends(entries.size());  // by slot: the state where it ends
    std::string_view previous;
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::uint32_t slot = order[i];
        std::string_view entry = text_of(texts, entries[slot]);
        std::size_t depth = shared[i];
        while (path.back().depth > depth) {
            path.pop_back();
        }
        close_branches(branches, depth, automaton);
        std::uint32_t end =
            path.back().first + static_cast<std::uint32_t>(depth - path.back().depth);
        if (depth < entry.size()) {
            std::uint32_t parent = end;
            auto first = static_cast<std::uint32_t>(count);
            if (parent == ROOT) {
                automaton.from_root[static_cast<unsigned char>(entry[depth])] = first;
            } else if (previous.size() > depth) {
                // The entry before went on from here: it made the parent's first child.
                automaton.flags[parent] |= MORE_CHILDREN;
                if (branches.open.empty() || branches.open.back().depth != depth) {
                    branches.open.push_back(
                        OpenBranches::Open{depth, parent, branches.children.size()});
                }
                branches.children.push_back(first);
            } else {
                // The entry before ended here, so the parent is the last state made.
                automaton.flags[parent] |= FIRST_CHILD;
            }
            std::size_t added = entry.size() - depth;
            std::copy(entry.begin() + static_cast<std::ptrdiff_t>(depth), entry.end(),
                      automaton.bytes.get() + first);
            path.push_back(Run{depth + 1, first});
            count += added;
            end = static_cast<std::uint32_t>(count - 1);
            automaton.flags[end] &= ~FIRST_CHILD;
        }
        ends[slot] = end;
        previous = entry;
    }
    close_branches(branches, 0, automaton);
    place_branches(automaton, branches.closed);
    automaton.output_blocks.assign((count + BLOCK_STATES - 1) / BLOCK_STATES, TocOutputBlock{});
    for (std::uint32_t end : ends) {
        mark_output(automaton, end);
    }
    std::vector<std::uint32_t> inheritors;
    link_failures(automaton, inheritors);
    settle_lowest_slots(automaton, ends, inheritors);
}

std::optional<TocMatch> find_in_toc_automaton(const TocAutomaton& automaton,
                                              std::string_view line) {
    if (automaton.lengths.empty()) {
        return std::nullopt;
    }
    // A slot found at its first end position is at its leftmost occurrence, and once a slot
    // is found only lower ones can still win; so one pass, stopping early at slot 0.
    TocView view = view_of(automaton);
    const std::uint32_t* lowest_slot = automaton.lowest_slot.data();
    // An empty entry occurs at 0.
    std::uint32_t best = (view.flags[ROOT] & OUTPUT) != 0 ? lowest_slot[0] : NO_TOC_SLOT;
    std::size_t best_end = 0;
    std::uint32_t state = ROOT;
    for (std::size_t i = 0; i < line.size() && best != 0; ++i) {
        auto byte = static_cast<unsigned char>(fold_upper(line[i]));
        // At the root most bytes lead nowhere; along an entry's own states the next one is
        // the child, and often so are the next eight, where none of them ends an entry.
        if (state == ROOT) {
            while (view.from_root[byte] == ROOT && i + 1 < line.size()) {
                byte = static_cast<unsigned char>(fold_upper(line[++i]));
            }
            state = view.from_root[byte];
        } else if ((view.flags[state] & FIRST_CHILD) != 0 && view.bytes[state + 1] == byte) {
            ++state;
            while ((view.flags[state] & OUTPUT) == 0 && i + 9 <= line.size() &&
                   state + 8 < automaton.state_count &&
                   along_eight(view, state, line.data() + i + 1)) {
                state += 8;
                i += 8;
            }
        } else {
            state = step(view, state, byte);
        }
        if ((view.flags[state] & OUTPUT) != 0 && state != ROOT) {
            std::uint32_t slot = lowest_slot[output_index(automaton, state)];
            if (slot < best) {
                best = slot;
                best_end = i + 1;
            }
        }
    }
    if (best == NO_TOC_SLOT) {
        return std::nullopt;
    }
    std::size_t length = automaton.lengths[best];
    return TocMatch{best, best_end - length, length};
}

}  // namespace digweave
