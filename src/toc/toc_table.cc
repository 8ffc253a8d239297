/*
 * Stores contents entries end to end in one folded string, finds them in lines of text, and writes
 * the matching line as a link. Entries are added first, then finish_toc builds the automaton that
 * the find functions search. A match carries a slot, the entry's index in order of adding, and
 * that slot becomes the anchor name in the link.
 */
#include "toc/toc_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>

#include "text/line_tests.h"

namespace digweave {

// An empty subject takes no slot, so slots count only the non-empty ones.
void add_toc_entry(TocTable& toc, std::string_view subject) {
    if (subject.empty()) {
        return;
    }
    if (subject.size() > UINT32_MAX - toc.texts.size()) {
        throw std::bad_alloc();  // where the texts lie is kept in 32 bits
    }
    auto offset = static_cast<std::uint32_t>(toc.texts.size());
    toc.texts += subject;
    std::transform(toc.texts.begin() + offset, toc.texts.end(), toc.texts.begin() + offset,
                   fold_upper);
    toc.entries.push_back(TocEntry{offset, static_cast<std::uint32_t>(subject.size())});
}

// The view is of the folded text, and adding another entry may invalidate it.
std::string_view toc_entry(const TocTable& toc, std::size_t slot) {
    const TocEntry& entry = toc.entries[slot];
    return std::string_view(toc.texts).substr(entry.offset, entry.length);
}

void finish_toc(TocTable& toc) {
    // The table is whole: what it grew by for more entries is of no use.
    toc.texts.shrink_to_fit();
    toc.entries.shrink_to_fit();
    build_toc_automaton(toc.lookup, toc.texts, toc.entries);
}

std::optional<TocMatch> find_toc_entry(std::string_view line, const TocTable& toc) {
    // A count that differs means entries were added since the last build, or finish_toc was not
    // called.
    if (toc.lookup.lengths.size() != toc.entries.size()) {
        build_toc_automaton(toc.lookup, toc.texts, toc.entries);
    }
    return find_in_toc_automaton(toc.lookup, line);
}

// Searches each run of '\0' marks separately, so no match spans text marked '\1'. The lowest slot
// wins, and on a tie the leftmost run. Empty marks give no match.
std::optional<TocMatch> find_toc_entry_in_faq_text(std::string_view line, const LineOrigin& origin,
                                                   const TocTable& toc) {
    std::string_view marks = origin.not_from_faq;
    std::optional<TocMatch> lowest;
    for (std::size_t begin = marks.find('\0'); begin != std::string_view::npos;) {
        std::size_t end = std::min(marks.find('\1', begin), line.size());
        std::optional<TocMatch> match = find_toc_entry(line.substr(begin, end - begin), toc);
        if (match && (!lowest || match->slot < lowest->slot)) {
            // The match's offset is relative to the run; adding begin makes it relative to the
            // line.
            lowest = TocMatch{match->slot, begin + match->offset, match->length};
        }
        begin = end < marks.size() ? marks.find('\0', end) : std::string_view::npos;
    }
    return lowest;
}

void write_anchor_name(Writer& out, std::size_t slot) {
    constexpr std::size_t MIN_DIGITS = 3;
    constexpr std::size_t BASE = 10;
    constexpr std::string_view PREFIX = "LNK";
    // Filled from its end, and written at once.
    std::array<char, PREFIX.size() + std::numeric_limits<std::size_t>::digits10 + 1> name{};
    std::size_t begin = name.size();
    // Runs at least once, so slot 0 still gives a digit: 0 becomes LNK000, 7 LNK007 and 1234
    // LNK1234.
    do {
        name[--begin] = static_cast<char>('0' + slot % BASE);
        slot /= BASE;
    } while (slot != 0);
    while (name.size() - begin < MIN_DIGITS) {
        name[--begin] = '0';
    }
    begin -= PREFIX.size();
    PREFIX.copy(name.data() + begin, PREFIX.size());
    write_text(out, std::string_view(name.data() + begin, name.size() - begin));
}

// The match's offsets must be relative to this same line; the three parts then cover it once, in
// order.
void write_toc_linked_line(Writer& out, std::string_view line, LineOrigin& origin,
                           const TocMatch& match) {
    std::size_t match_end = match.offset + match.length;
    write_line_part(out, line, origin, 0, match.offset);
    write_text(out, "<A HREF=\"#");
    write_anchor_name(out, match.slot);
    write_text(out, "\">");
    write_line_part(out, line, origin, match.offset, match_end);
    write_text(out, "</A>");
    write_line_part(out, line, origin, match_end, line.size());
}

}  // namespace digweave
