// The one-pass table-of-contents lookup against the lookup it replaces: try slot 0, 1, 2,
// ... in turn, each with a leftmost substring search in the folded line.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "text/line_tests.h"
#include "toc/automaton.h"
#include "toc/toc_table.h"
#include "toc_reference.h"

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

std::vector<std::string> folded(std::vector<std::string> texts) {
    for (std::string& text : texts) {
        fold_to_upper(text);
    }
    return texts;
}

// The automaton over `entries` as they stand: folded, and here they may be empty.
TocAutomaton automaton_of(const std::vector<std::string>& entries) {
    std::string texts;
    std::vector<TocEntry> places;
    for (const std::string& entry : entries) {
        places.push_back(TocEntry{static_cast<std::uint32_t>(texts.size()),
                                  static_cast<std::uint32_t>(entry.size())});
        texts += entry;
    }
    TocAutomaton automaton;
    build_toc_automaton(automaton, texts, places);
    return automaton;
}

// The states of a trie over `entries`: their distinct prefixes, the empty one among them.
std::size_t prefixes_of(const std::vector<std::string>& entries) {
    std::set<std::string> prefixes{""};
    for (const std::string& entry : entries) {
        for (std::size_t length = 1; length <= entry.size(); ++length) {
            prefixes.insert(entry.substr(0, length));
        }
    }
    return prefixes.size();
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

struct LookupCase {
    const char* name;
    std::vector<std::string> entries;
    std::string line;
    Found expected;
};

// Each case through the table of contents, and its expectation against the slot-by-slot
// search too.
template <std::size_t N>
void expect_cases(const LookupCase (&cases)[N]) {
    for (const LookupCase& c : cases) {
        TocTable toc = table_of(c.entries);
        Found found = find_toc_entry(c.line, toc);
        EXPECT_TRUE(same(found, c.expected)) << c.name << ": got " << described(found);
        EXPECT_TRUE(same(reference_lookup(folded(c.entries), c.line), c.expected)) << c.name;
    }
}

// Where one pass over the line could go wrong: overlapping, nested and repeated entries,
// and matches that only a failure link reaches.
TEST(FindTocEntry, OverlapsAndSuffixes) {
    const LookupCase cases[] = {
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
    expect_cases(cases);
}

// Along an entry's own states the line is read eight bytes at a time: only ASCII letters
// fold, whatever stands next to them, and no entry that ends on the way is passed over.
TEST(FindTocEntry, AlongLongEntries) {
    const LookupCase cases[] = {
        {"a long entry in lower case",
         {"ABCDEFGHIJKLMNOPQRST"},
         "xx abcdefghijklmnopqrst",
         TocMatch{0, 3, 20}},
        {"bytes of 128 and above do not fold",
         {"QA\xC9\xC9\xC9\xC9\xC9\xC9\xC9\xC9ZZ"},
         "qa\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9zz",
         std::nullopt},
        {"the byte before 'a', behind one of 128 and above",
         {"QA\xE9@\xE9@\xE9@\xE9@ZZ"},
         "qa\xE9`\xE9`\xE9`\xE9`zz",
         std::nullopt},
        {"the bytes around the letters stay",
         {"QA[Z{Z[Z{Z[Z{@`"},
         "qa[z{z[z{z[z{@`",
         TocMatch{0, 0, 15}},
        {"'{' is no lower-case '['", {"QA[[[[[[[[ZZ"}, "qa{{{{{{{{zz", std::nullopt},
        {"'`' is no lower-case '@'", {"QA@@@@@@@@ZZ"}, "qa````````zz", std::nullopt},
        {"an entry that ends inside a longer one",
         {"ABC", "ABCDEFGHIJKLMNOP"},
         "abcdefghijklmnop",
         TocMatch{0, 0, 3}},
    };
    expect_cases(cases);
}

// The automaton on its own, against the slot-by-slot search: `entries` as given (folded,
// and here they may be empty), each line of `lines`. Reports the first difference.
void expect_same_as_reference(const std::vector<std::string>& entries,
                              const std::vector<std::string>& lines) {
    TocAutomaton automaton = automaton_of(entries);
    EXPECT_EQ(automaton.state_count, prefixes_of(entries)) << "states";
    for (const std::string& line : lines) {
        Found expected = reference_lookup(entries, line);
        Found found = find_in_toc_automaton(automaton, line);
        if (!same(found, expected)) {
            std::string table;
            for (const std::string& entry : entries) {
                table += shown(entry) + " ";
            }
            ADD_FAILURE() << "entries " << table << "line " << shown(line) << ": expected "
                          << described(expected) << ", got " << described(found);
            return;
        }
    }
}

// Wherever on a long entry's states another entry ends, as a prefix of it or as a suffix of
// the part read so far, the lookup stops there; and wherever the line ends, inside the eight
// bytes read at once or after them, it reads no further.
TEST(FindTocEntry, NothingPassedOverAlongALongEntry) {
    const std::string long_entry = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    std::vector<std::string> lines;
    for (std::size_t cut = 0; cut <= long_entry.size(); ++cut) {
        std::string line = long_entry.substr(0, cut);
        std::transform(line.begin(), line.end(), line.begin(), fold_lower);
        lines.push_back(line);
        lines.push_back("x" + line);
    }
    for (std::size_t k = 1; k < long_entry.size(); ++k) {
        expect_same_as_reference({long_entry.substr(0, k), long_entry}, lines);
        expect_same_as_reference({long_entry.substr(k, 3), long_entry}, lines);
        expect_same_as_reference({long_entry, long_entry.substr(0, k)}, lines);
        expect_same_as_reference({long_entry.substr(0, k)}, lines);
    }
}

// Many random tables and lines over small alphabets, where entries overlap, repeat and
// nest often: the one-pass lookup must give exactly what the slot-by-slot search gives.
// Small tables through the table of contents itself; larger ones, whose states fill many
// blocks of outputs and whose branch points are many, and tables with empty entries,
// through the automaton alone.
TEST(FindTocEntry, SameAsTryingEachSlotInTurn) {
    const std::vector<std::string> alphabets = {
        "AB", "ABa", "ABCab", std::string("A\0b", 3), "x\xC9\xE9y", "ABCDEFG ", "aA1.)?"};
    std::mt19937 random(20261220);
    auto below = [&](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    auto text_of = [&](std::size_t length, const std::string& alphabet) {
        std::string text(length, ' ');
        for (char& c : text) {
            c = alphabet[below(alphabet.size())];
        }
        return text;
    };
    struct Shape {
        int rounds;
        std::size_t most_entries;
        std::size_t longest_entry;
        bool empty_entries;
        bool whole_table;
    };
    const Shape shapes[] = {
        {4000, 12, 6, false, true},
        {300, 400, 12, false, false},
        {500, 8, 4, true, false},
    };
    for (const Shape& shape : shapes) {
        for (int round = 0; round < shape.rounds; ++round) {
            const std::string& alphabet = alphabets[round % alphabets.size()];
            std::vector<std::string> subjects(1 + below(shape.most_entries));
            for (std::string& subject : subjects) {
                std::size_t shortest = shape.empty_entries && below(4) == 0 ? 0 : 1;
                subject = text_of(shortest + below(shape.longest_entry), alphabet);
            }
            std::vector<std::string> lines(25);
            for (std::string& line : lines) {
                line = text_of(below(25 + 2 * shape.longest_entry), alphabet);
            }
            if (!shape.whole_table) {
                for (std::string& subject : subjects) {
                    fold_to_upper(subject);
                }
                expect_same_as_reference(subjects, lines);
                continue;
            }
            TocTable toc = table_of(subjects);
            for (const std::string& line : lines) {
                Found expected = reference_lookup(folded(subjects), line);
                Found found = find_toc_entry(line, toc);
                if (!same(found, expected)) {
                    expect_same_as_reference(folded(subjects), {line});
                    return;
                }
            }
        }
    }
}

// Large tables over a small alphabet: the states are numbered depth first, so a state's
// failure link often needs a state numbered after it, which the build links first. The
// lookups agree with trying each entry in turn.
TEST(BuildTocAutomaton, LargeTablesOfASmallAlphabet) {
    struct Table {
        std::string alphabet;
        unsigned seed;
        std::size_t longest;
    };
    const Table tables[] = {{"ABC .1", 0, 40}, {"ABC .1", 1, 150}, {"AB", 0, 40}};
    for (const Table& table : tables) {
        std::mt19937 random(20261220 + table.seed);
        auto below = [&](std::size_t bound) {
            return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
        };
        auto text_of = [&](std::size_t length) {
            std::string text(length, ' ');
            for (char& c : text) {
                c = table.alphabet[below(table.alphabet.size())];
            }
            return text;
        };
        std::vector<std::string> entries(60000);
        for (std::string& entry : entries) {
            entry = text_of(1 + below(table.longest));
        }
        TocAutomaton automaton = automaton_of(entries);
        std::string where = table.alphabet + ", seed " + std::to_string(table.seed);
        for (int i = 0; i < 40; ++i) {
            std::string line = text_of(below(120));
            Found expected = reference_lookup(entries, line);
            Found found = find_in_toc_automaton(automaton, line);
            EXPECT_TRUE(same(found, expected))
                << where << ": " << shown(line) << ": expected " << described(expected) << ", got "
                << described(found);
        }
    }
}

// A state with a child for every byte, NUL and those of 128 and above too, and entries
// behind each of them.
TEST(FindTocEntry, EveryByteAfterOneState) {
    std::vector<std::string> entries;
    std::vector<std::string> lines;
    for (int b = 255; b >= 0; --b) {
        auto c = static_cast<char>(b);
        if (fold_upper(c) != c) {
            continue;  // folded tables hold no lower-case letters
        }
        entries.push_back({'Q', c, 'Z'});
        lines.push_back({'x', 'Q', c, 'Z'});
        lines.push_back({'Q', c, 'Q', c});
    }
    entries.push_back("QQ");
    lines.push_back("qq");
    expect_same_as_reference(entries, lines);
}

}  // namespace
}  // namespace digweave
