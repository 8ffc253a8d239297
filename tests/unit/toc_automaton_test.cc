// The one-pass table-of-contents lookup against the lookup it replaces: try slot 0, 1, 2,
// ... in turn, each with a leftmost substring search in the folded line.
#include "sections/toc_automaton.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/line_input.h"

namespace digweave {
namespace {

struct Found {
    bool found = false;
    std::size_t slot = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

bool operator==(const Found& a, const Found& b) {
    return a.found == b.found &&
           (!a.found || (a.slot == b.slot && a.offset == b.offset && a.length == b.length));
}

std::ostream& operator<<(std::ostream& os, const Found& f) {
    if (!f.found) {
        return os << "no match";
    }
    return os << "slot " << f.slot << " at " << f.offset << " length " << f.length;
}

Found naive_lookup(const std::vector<std::string>& entries, std::string line) {
    fold_to_upper(line);
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        std::size_t at = line.find(entries[slot]);
        if (at != std::string::npos) {
            return Found{true, slot, at, entries[slot].size()};
        }
    }
    return Found{};
}

Found automaton_lookup(const TocAutomaton& automaton, std::string_view line) {
    Found f;
    f.found = find_in_toc_automaton(automaton, line, f.slot, f.offset, f.length);
    return f;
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

TEST(TocAutomaton, ExamplesOfTheRules) {
    struct Case {
        std::vector<std::string> entries;
        std::string line;
        Found expected;
    };
    const std::vector<Case> cases = {
        // Slot order wins over position in the line.
        {{"A", "B", "C"}, "xx c b a", {true, 0, 7, 1}},
        {{"ZZ", "SECOND", "FIRST"}, "first then second", {true, 1, 11, 6}},
        // Letter case aside, ASCII letters only.
        {{"1.4) HOW DO I INSTALL IT?"},
         "See 1.4) How do I install it? for details.",
         {true, 0, 4, 25}},
        {{"\xC9T\xC9"}, "\xE9t\xE9", {}},
        {{"\xC9T\xC9"}, "x\xC9t\xC9", {true, 0, 1, 3}},
        // Leftmost occurrence of the winning slot, even inside a longer match.
        {{"ABAB", "BA"}, "xABABABx", {true, 0, 1, 4}},
        {{"ABA"}, "ABABA", {true, 0, 0, 3}},
        // A slot found only as a suffix of a longer partial match (failure links).
        {{"ABCX", "BCD"}, "ABCD", {true, 1, 1, 3}},
        {{"XYZ", "Y"}, "xxy", {true, 1, 2, 1}},
        // The same text twice: the lower slot.
        {{"SAME", "SAME"}, "same", {true, 0, 0, 4}},
        // An entry inside another one: both occur, the lower slot wins.
        {{"LONG ENTRY", "ENTRY"}, "a long entry", {true, 0, 2, 10}},
        {{"ENTRY", "LONG ENTRY"}, "a long entry", {true, 0, 7, 5}},
        // NUL is an ordinary byte.
        {{std::string("A\0B", 3)}, std::string("xa\0b", 4), {true, 0, 1, 3}},
        // No entry, no line, no match.
        {{}, "anything", {}},
        {{"X"}, "", {}},
        {{"ABC"}, "AB", {}},
    };
    for (const Case& c : cases) {
        TocAutomaton automaton;
        build_toc_automaton(automaton, c.entries);
        EXPECT_EQ(automaton_lookup(automaton, c.line), c.expected) << shown(c.line);
        EXPECT_EQ(naive_lookup(c.entries, c.line), c.expected) << shown(c.line);
    }
}

// Many random tables and lines over small alphabets, where entries overlap, repeat and
// nest often: the automaton must give exactly what the slot-by-slot search gives.
TEST(TocAutomaton, SameAsTryingEachSlotInTurn) {
    const std::vector<std::string> alphabets = {
        "AB", "ABa", "ABCab", std::string("A\0b", 3), "x\xC9\xE9y", "ABCDEFG ", "aA1.)?"};
    std::mt19937 random(20261220);
    int compared = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string& alphabet = alphabets[round % alphabets.size()];
        auto pick = [&]() {
            return alphabet[std::uniform_int_distribution<std::size_t>(
                0, alphabet.size() - 1)(random)];
        };
        std::vector<std::string> entries(std::uniform_int_distribution<std::size_t>(1, 12)(random));
        for (std::string& entry : entries) {
            entry.resize(std::uniform_int_distribution<std::size_t>(1, 6)(random));
            for (char& c : entry) {
                c = pick();
            }
            fold_to_upper(entry);  // the table holds folded texts
        }
        TocAutomaton automaton;
        build_toc_automaton(automaton, entries);
        for (int n = 0; n < 25; ++n) {
            std::string line(std::uniform_int_distribution<std::size_t>(0, 24)(random), ' ');
            for (char& c : line) {
                c = pick();
            }
            Found expected = naive_lookup(entries, line);
            Found actual = automaton_lookup(automaton, line);
            if (!(actual == expected)) {
                std::string table;
                for (const std::string& entry : entries) {
                    table += shown(entry) + " ";
                }
                ADD_FAILURE() << "entries " << table << "line " << shown(line) << ": expected "
                              << expected << ", got " << actual;
                return;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace digweave
