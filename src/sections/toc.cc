/*
 * Collects the subjects of a digest's messages into a table and turns mentions of them in a line
 * into links. Subjects are stored folded to upper case, and a subject's position in the table is
 * its slot, which also names its anchor. A lookup folds the line and runs it once through a trie
 * with fail links, held in the table and rebuilt when the number of entries has changed. The match
 * it returns gives a slot and a byte range, from which the line is written with its link.
 */
#include "sections/toc.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <new>

#include "sections/faq_layout.h"

namespace digweave {

void add_toc_entry(TocTable& toc, std::string_view subject) {
    // An empty entry would end at the root node and so match where no text did. Skipping it uses
    // up no slot number.
    if (subject.empty()) {
        return;
    }
    std::string& entry = toc.entries.emplace_back(subject);
    fold_to_upper(entry);
}

void collect_toc(LineReader& faq, std::string& line, TocTable& toc) {
    while (read_line(faq, line)) {
        if (!has_prefix_exact(line, SEPARATOR_PREFIX)) {
            continue;
        }
        // The line right after a separator is passed over; the subject stands on the next.
        if (!read_line(faq, line) || !read_line(faq, line)) {
            break;
        }
        // A line end left in the entry would keep it from matching in the middle of a line.
        strip_newline(line);
        if (has_prefix_nocase(line, SUBJECT_KEYWORD)) {
            std::string_view text(line);
            text.remove_prefix(skip_white_space(text, SUBJECT_KEYWORD.size()));
            add_toc_entry(toc, text);
        }
    }
}

namespace {

constexpr std::uint32_t NONE = TocNode::NONE;

std::uint32_t child_of(const TocAutomaton& automaton, std::uint32_t node, unsigned char byte) {
    if (node == 0) {
        return automaton.root_children[byte];
    }
    for (std::uint32_t child = automaton.nodes[node].first_child; child != NONE;
         child = automaton.nodes[child].next_sibling) {
        if (automaton.nodes[child].byte == byte) {
            return child;
        }
    }
    return NONE;
}

// Call this only after child_of returned NONE for the same byte: at the root a second child would
// overwrite the first, and elsewhere it would hide it.
std::uint32_t add_child(TocAutomaton& automaton, std::uint32_t node, unsigned char byte) {
    // Node numbers are 32 bits to keep the automaton small; more nodes than that would not
    // fit in memory anyway.
    if (automaton.nodes.size() >= NONE) {
        throw std::bad_alloc();
    }
    auto child = static_cast<std::uint32_t>(automaton.nodes.size());
    TocNode& added = automaton.nodes.emplace_back();
    added.byte = byte;
    if (node == 0) {
        automaton.root_children[byte] = child;
    } else {
        added.next_sibling = automaton.nodes[node].first_child;
        automaton.nodes[node].first_child = child;
    }
    return child;
}

// The next node from `node` on `byte`: the longest suffix of what was read that is in the trie.
std::uint32_t step(const TocAutomaton& automaton, std::uint32_t node, unsigned char byte) {
    for (;;) {
        std::uint32_t child = child_of(automaton, node, byte);
        if (child != NONE) {
            return child;
        }
        // Each fail link leads to a shorter suffix, so the walk ends at the root, where an
        // unmatched byte leaves the state at 0.
        if (node == 0) {
            return 0;
        }
        node = automaton.nodes[node].fail;
    }
}

void build_automaton(const std::vector<std::string>& entries, TocAutomaton& automaton) {
    automaton.nodes.assign(1, TocNode{});
    automaton.root_children.fill(NONE);
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        std::uint32_t node = 0;
        for (char c : entries[slot]) {
            auto byte = static_cast<unsigned char>(c);
            std::uint32_t child = child_of(automaton, node, byte);
            node = (child != NONE) ? child : add_child(automaton, node, byte);
        }
        // Slots come in order: the first entry to end here has the lowest slot.
        if (automaton.nodes[node].lowest_slot == NONE) {
            automaton.nodes[node].lowest_slot = static_cast<std::uint32_t>(slot);
        }
    }
    // Breadth first, so that every suffix node is complete before the nodes that fail to it.
    std::vector<std::uint32_t> queue;
    // The root's children are seeded, not linked by the loop: a step from the root on a child's
    // own byte would return that child, and its fail link would point to itself.
    std::copy_if(automaton.root_children.begin(), automaton.root_children.end(),
                 std::back_inserter(queue), [](std::uint32_t child) { return child != NONE; });
    for (std::size_t next = 0; next < queue.size(); ++next) {
        std::uint32_t node = queue[next];
        for (std::uint32_t child = automaton.nodes[node].first_child; child != NONE;
             child = automaton.nodes[child].next_sibling) {
            std::uint32_t fail =
                step(automaton, automaton.nodes[node].fail, automaton.nodes[child].byte);
            TocNode& added = automaton.nodes[child];
            added.fail = fail;
            // An entry may end inside a longer one: with BC in slot 0 and ABC in slot 1, the node
            // for ABC takes slot 0 from its suffix BC.
            added.lowest_slot = std::min(added.lowest_slot, automaton.nodes[fail].lowest_slot);
            queue.push_back(child);
        }
    }
    // Set last, so that a build cut short by an exception leaves the old count and the next lookup
    // builds again.
    automaton.entries_built = entries.size();
}

}  // namespace

std::optional<TocMatch> find_toc_entry(std::string_view line, const TocTable& toc) {
    if (toc.entries.empty()) {
        return std::nullopt;
    }
    TocAutomaton& automaton = toc.automaton;
    // Only the count is compared, so entries may be added, but one changed in place would go
    // unnoticed.
    if (automaton.entries_built != toc.entries.size()) {
        build_automaton(toc.entries, automaton);
    }
    // Match offsets are counted in this folded copy but applied to the caller's line, so folding
    // must keep every byte's position.
    toc.folded_line.assign(line);
    fold_to_upper(toc.folded_line);
    // The first place where the lowest slot seen so far ends is the end of that slot's
    // leftmost occurrence: an earlier one would have been seen there.
    std::uint32_t best = NONE;
    std::size_t best_end = 0;
    std::uint32_t node = 0;
    for (std::size_t pos = 0; pos < toc.folded_line.size() && best != 0; ++pos) {
        node = step(automaton, node, static_cast<unsigned char>(toc.folded_line[pos]));
        // The strict comparison keeps a slot's first end. With DOG in slot 0 and CAT in slot 1, "A
        // CAT AND DOG" sets best to 1 with end 5, then to 0 with end 13, giving offset 10.
        if (automaton.nodes[node].lowest_slot < best) {
            best = automaton.nodes[node].lowest_slot;
            best_end = pos + 1;
        }
    }
    if (best == NONE) {
        return std::nullopt;
    }
    std::size_t length = toc.entries[best].size();
    return TocMatch{best, best_end - length, length};
}

bool has_anchor(const TocTable& toc, std::size_t slot) {
    // Once flags exist, a slot past their end counts as having no anchor.
    return toc.anchored.empty() || (slot < toc.anchored.size() && toc.anchored[slot]);
}

void write_anchor_name(Writer& out, std::size_t slot) {
    constexpr std::size_t MIN_DIGITS = 3;
    constexpr std::size_t BASE = 10;
    // digits10 counts only the digits that every value can fill, so the largest value needs one
    // more.
    std::array<char, std::numeric_limits<std::size_t>::digits10 + 1> digits{};
    std::size_t count = 0;
    // Digits are stored lowest first and written backwards: slot 7 gives 7, 0, 0 and comes out as
    // LNK007. The body runs once even for slot 0.
    do {
        digits[count++] = static_cast<char>('0' + slot % BASE);
        slot /= BASE;
    } while (slot != 0);
    while (count < MIN_DIGITS) {
        digits[count++] = '0';
    }
    write_text(out, "LNK");
    while (count > 0) {
        write_char(out, digits[--count]);
    }
}

void write_toc_linked_line(Writer& out, std::string_view line, const TocMatch& match) {
    // The match must come from this same line, since its offset and length cut the text into three
    // pieces, and the middle one keeps its original letter case.
    write_text(out, line.substr(0, match.offset));
    write_text(out, "<A HREF=\"#");
    write_anchor_name(out, match.slot);
    write_text(out, "\">");
    write_text(out, line.substr(match.offset, match.length));
    write_text(out, "</A>");
    write_text(out, line.substr(match.offset + match.length));
}

}  // namespace digweave
