#include "toc/toc_table.h"

#include <array>
#include <limits>

#include "text/line_tests.h"

namespace digweave {

void add_toc_entry(TocTable& toc, std::string_view subject) {
    if (subject.empty()) {
        return;
    }
    std::string& entry = toc.entries.emplace_back(subject);
    fold_to_upper(entry);
}

void finish_toc(TocTable& toc) {
    build_toc_automaton(toc.lookup, toc.entries);
}

std::optional<TocMatch> find_toc_entry(std::string_view line, const TocTable& toc) {
    if (toc.lookup.lengths.size() != toc.entries.size()) {
        build_toc_automaton(toc.lookup, toc.entries);
    }
    return find_in_toc_automaton(toc.lookup, line);
}

void write_anchor_name(Writer& out, std::size_t slot) {
    constexpr std::size_t MIN_DIGITS = 3;
    constexpr std::size_t BASE = 10;
    std::array<char, std::numeric_limits<std::size_t>::digits10 + 1> digits{};
    std::size_t count = 0;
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
