// The one-pass table-of-contents lookup against the lookup it replaces: try slot 0, 1, 2,
// ... in turn, each with a leftmost substring search in the folded line.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "driver/line_input.h"
#include "sections/toc.h"

namespace digweave {
namespace {

using Found = std::optional<TocMatch>;

bool same(const Found& a, const Found& b) {
    return a.has_value() == b.has_value() &&
           (!a || (a->slot == b->slot && a->offset == b->offset && a->length == b->length));
}

std::string described(const Found& f) {
    if (!f) {
        return "no match";
    }
    return "slot " + std::to_string(f->slot) + " at " + std::to_string(f->offset) + " length " +
           std::to_string(f->length);
}

// The lookup as the rules state it, slot after slot.
Found naive_lookup(const std::vector<std::string>& entries, std::string line) {
    fold_to_upper(line);
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        std::size_t at = line.find(entries[slot]);
        if (at != std::string::npos) {
            return TocMatch{slot, at, entries[slot].size()};
        }
    }
    return std::nullopt;
}

TocTable table_of(const std::vector<std::string>& subjects) {
    TocTable toc;
    for (const std::string& subject : subjects) {
        add_toc_entry(toc, subject);
    }
    finish_toc(toc);
    return toc;
}

// Printable, so that a failing case reads as it is; NUL and bytes of 128 and above show as
// escapes.
std::string shown(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 32 || b >= 127) {
            static const char* const HEX = "0123456789abcdef";
            s += "\\x";
            s += HEX[b >> 4];
            s += HEX[b & 15];
        } else {
            s += c;
        }
    }
    return s + "\"";
}

// Where one pass over the line could go wrong: overlapping, nested and repeated entries,
// and matches that only a failure link reaches.
TEST(FindTocEntry, OverlapsAndSuffixes) {
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::string line;
        Found expected;
    };
    const Case cases[] = {
        {"lowest slot, though last in the line", {"A", "B", "C"}, "xx c b a", TocMatch{0, 7, 1}},
        {"leftmost occurrence overlapping a later one", {"ABA"}, "ababa", TocMatch{0, 0, 3}},
        {"lower slot inside a higher slot's occurrence",
         {"BA", "ABAB"},
         "xababx",
         TocMatch{0, 2, 2}},
        {"higher slot around a lower one", {"ABAB", "BA"}, "xabababx", TocMatch{0, 1, 4}},
        {"reached by a failure link", {"ABCX", "BCD"}, "abcd", TocMatch{1, 1, 3}},
        {"a suffix of the state is an entry", {"XYZ", "Y"}, "xxy", TocMatch{1, 2, 1}},
        {"found first as a suffix, then whole", {"B", "AB"}, "ab b", TocMatch{0, 1, 1}},
        {"a lower slot found after a higher one",
         {"LATE", "EARLY"},
         "early late",
         TocMatch{0, 6, 4}},
        {"nested: the longer is lower",
         {"LONG ENTRY", "ENTRY"},
         "a long entry",
         TocMatch{0, 2, 10}},
        {"nested: the shorter is lower",
         {"ENTRY", "LONG ENTRY"},
         "a long entry",
         TocMatch{0, 7, 5}},
        {"repeated text: the lower slot", {"X", "SAME", "SAME"}, "same", TocMatch{1, 0, 4}},
        {"a partial match at the line's end", {"ABC"}, "xab", std::nullopt},
        {"empty line", {"X"}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        TocTable toc = table_of(c.entries);
        Found found = find_toc_entry(c.line, toc);
        EXPECT_TRUE(same(found, c.expected)) << c.name << ": got " << described(found);
        EXPECT_TRUE(same(naive_lookup(toc.entries, c.line), c.expected)) << c.name;
    }
}

// Many random tables and lines over small alphabets, where entries overlap, repeat and
// nest often: the one-pass lookup must give exactly what the slot-by-slot search gives.
TEST(FindTocEntry, SameAsTryingEachSlotInTurn) {
    const std::vector<std::string> alphabets = {
        "AB", "ABa", "ABCab", std::string("A\0b", 3), "x\xC9\xE9y", "ABCDEFG ", "aA1.)?"};
    std::mt19937 random(20261220);
    auto below = [&](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    for (int round = 0; round < 4000; ++round) {
        const std::string& alphabet = alphabets[round % alphabets.size()];
        std::vector<std::string> subjects(1 + below(12));
        for (std::string& subject : subjects) {
            subject.resize(1 + below(6));
            for (char& c : subject) {
                c = alphabet[below(alphabet.size())];
            }
        }
        TocTable toc = table_of(subjects);
        for (int n = 0; n < 25; ++n) {
            std::string line(below(25), ' ');
            for (char& c : line) {
                c = alphabet[below(alphabet.size())];
            }
            Found expected = naive_lookup(toc.entries, line);
            Found found = find_toc_entry(line, toc);
            if (!same(found, expected)) {
                std::string table;
                for (const std::string& entry : toc.entries) {
                    table += shown(entry) + " ";
                }
                ADD_FAILURE() << "entries " << table << "line " << shown(line) << ": expected "
                              << described(expected) << ", got " << described(found);
                return;
            }
        }
    }
}

}  // namespace
}  // namespace digweave
