// The table of contents: the lookup, and the anchor names and links it gives.
#include "toc/toc_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/line_tests.h"

using namespace digweave;

namespace {

using Texts = std::vector<std::string>;

// A subject's place in the list becomes its slot number, and the expected matches in the tests
// count on that. Every entry goes in before finish_toc, and the table handed back is ready for
// lookups.
TocTable table_of(const Texts& subjects) {
    TocTable toc;
    for (const std::string& subject : subjects) {
        add_toc_entry(toc, subject);
    }
    finish_toc(toc);
    return toc;
}

// One table, one line and the match it must give. `expected` holds slot, offset and length, the
// last two in bytes of the line as given; nullopt stands for no match. `name` is printed when a
// check fails.
struct LookupCase {
    const char* name;
    Texts subjects;
    std::string line;
    std::optional<TocMatch> expected;
};

TEST(FindTocEntry, SlotOrderFoldingAndBytes) {
    // The accented letter takes two bytes, so a match of "caf" plus that letter has length 5. The
    // blank after \xa9 ends the hex escape, which would otherwise swallow any hex digits that
    // followed.
    const std::string high_line = "caf\xc3\xa9 noir";
    // Slot order beats position: in "one before two", "one" (slot 5) stands at offset 0, yet "two"
    // (slot 2) at offset 11 is the answer. The strings with a NUL inside are built with an
    // explicit length, because a plain literal would be cut at the NUL.
    const LookupCase cases[] = {
        {"empty table", {}, "anything", std::nullopt},
        {"no entry in the line", {"ALPHA"}, "beta gamma", std::nullopt},
        {"letters folded", {"How do I?"}, "See 1.4) how DO i? there", TocMatch{0, 9, 9}},
        {"whole line", {"alpha"}, "Alpha", TocMatch{0, 0, 5}},
        {"leftmost occurrence of the slot", {"ab"}, "xxab ab", TocMatch{0, 2, 2}},
        {"lower slot wins over earlier position",
         {"k", "m", "two", "x", "y", "one"},
         "one before two",
         TocMatch{2, 11, 3}},
        {"same subject twice: the lower slot", {"same", "same"}, "the same", TocMatch{0, 4, 4}},
        {"no word boundaries", {"CAT"}, "concatenate", TocMatch{0, 3, 3}},
        {"inside markup", {"HREF"}, "<A HREF=\"x\">x</A>", TocMatch{0, 3, 4}},
        {"bytes of 128 and above are not folded", {"CAF\xc3\x89"}, high_line, std::nullopt},
        {"bytes of 128 and above match as they stand",
         {"caf\xc3\xa9"},
         high_line,
         TocMatch{0, 0, 5}},
        {"trailing blanks must be in the line", {"topic  "}, "topic here", std::nullopt},
        {"trailing blanks found", {"topic  "}, "a topic  here", TocMatch{0, 2, 7}},
        {"line shorter than the entry", {"long entry"}, "long", std::nullopt},
        {"NUL is an ordinary byte",
         {std::string("a\0b", 3)},
         std::string("xa\0b", 4),
         TocMatch{0, 1, 3}},
    };
    for (const LookupCase& c : cases) {
        TocTable toc = table_of(c.subjects);
        std::optional<TocMatch> found = find_toc_entry(c.line, toc);
        // Checked with ASSERT because the lines below dereference both optionals: once the two
        // agree on having a value, a found match implies an expected one.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->slot, c.expected->slot) << c.name;
            EXPECT_EQ(found->offset, c.expected->offset) << c.name;
            EXPECT_EQ(found->length, c.expected->length) << c.name;
        }
    }
}

// Only the stretches that the FAQ wrote are looked up; `kept` marks with "1" the bytes the
// program wrote. The lowest slot over all stretches wins, at its first stretch.
TEST(FindTocEntry, InTheFaqTextAlone) {
    // `kept` has one character for each byte of `line`. Offsets count from the start of the whole
    // line, not of the stretch: in "xab ab" with "111000" the first "ab" is passed over and the
    // second is reported at 4. Stretches are not joined across marked bytes, so "abc" with "010"
    // gives nothing.
    struct Case {
        const char* name;
        Texts subjects;
        std::string line;
        std::string kept;
        std::optional<TocMatch> expected;
    };
    const Case cases[] = {
        {"nothing kept", {"ab"}, "x ab", "0000", TocMatch{0, 2, 2}},
        {"all kept", {"ab"}, "x ab", "1111", std::nullopt},
        {"inside the program's bytes", {"ab"}, "xab ab", "111000", TocMatch{0, 4, 2}},
        {"reaching into them", {"ab"}, "xab", "001", std::nullopt},
        {"reaching over them", {"abc"}, "abc", "010", std::nullopt},
        {"lowest slot in a later stretch",
         {"two", "one"},
         "one [two] two",
         "0000111110000",
         TocMatch{0, 10, 3}},
        {"leftmost in the first stretch that has it",
         {"ab"},
         "ab-ab-ab",
         "00100100",
         TocMatch{0, 0, 2}},
        {"a stretch of one byte at the end", {"z"}, "<A>z", "1110", TocMatch{0, 3, 1}},
        {"empty line", {"z"}, "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        TocTable toc = table_of(c.subjects);
        LineOrigin origin;
        // The origin is started for this line before the loop below, which writes not_from_faq by
        // index up to the line's length.
        start_line_origin(origin, c.line, true);
        // The marks are the byte values 1 and 0, not the digit characters used in `kept`.
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            origin.not_from_faq[i] = c.kept[i] == '1' ? '\1' : '\0';
        }
        std::optional<TocMatch> found = find_toc_entry_in_faq_text(c.line, origin, toc);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->slot, c.expected->slot) << c.name;
            EXPECT_EQ(found->offset, c.expected->offset) << c.name;
            EXPECT_EQ(found->length, c.expected->length) << c.name;
        }
    }
}

// One table serves three lookups, each of which must depend on its own line alone. The last line,
// "long", is just the beginning of slot 0, which the first line held in full, so it must give no
// match.
TEST(FindTocEntry, ReusesItsBufferAcrossLines) {
    TocTable toc = table_of({"LONG SUBJECT TEXT", "END"});
    EXPECT_TRUE(find_toc_entry("a long subject text line that is longer still", toc));
    // A shorter line after a longer one: nothing of the first may be found in the second.
    std::optional<TocMatch> found = find_toc_entry("end", toc);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->slot, 1U);
    EXPECT_FALSE(find_toc_entry("long", toc));
}

// The lookup as specified, one entry after the other: what the automaton must agree with.
std::optional<TocMatch> lookup_entry_by_entry(const std::string& line, const TocTable& toc) {
    // Folding works in place, so it is done on a copy. The entries are compared as the table holds
    // them, which is already folded.
    std::string folded = line;
    fold_to_upper(folded);
    // Returning at the first slot that occurs makes the lowest slot win wherever it stands in the
    // line, and find gives that slot's leftmost occurrence.
    for (std::size_t slot = 0; slot < toc.entries.size(); ++slot) {
        std::size_t offset = folded.find(toc_entry(toc, slot));
        if (offset != std::string::npos) {
            return TocMatch{slot, offset, toc_entry(toc, slot).size()};
        }
    }
    return std::nullopt;
}

TEST(FindTocEntry, AgreesWithTryingEachEntryInTurn) {
    // Few letters, so that entries share prefixes, are suffixes of each other and overlap.
    std::mt19937 random(20261220);
    // Lengths run from 0 to `longest` inclusive, so empty subjects and empty lines are drawn too.
    // The index stops at 3 to stay off the literal's closing NUL.
    auto text_of = [&random](std::size_t longest) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), 'a');
        for (char& c : text) {
            c = "abAB"[std::uniform_int_distribution<int>(0, 3)(random)];
        }
        return text;
    };
    // After folding only two letters remain, so subjects of up to 5 bytes have just 63 different
    // values (1+2+4+8+16+32) and repeats among as many as 12 entries are common. Each table is
    // built once and tried with 20 lines, 6000 lookups in all.
    for (int table = 0; table < 300; ++table) {
        Texts subjects(std::uniform_int_distribution<std::size_t>(1, 12)(random));
        for (std::string& subject : subjects) {
            subject = text_of(5);
        }
        TocTable toc = table_of(subjects);
        for (int probe = 0; probe < 20; ++probe) {
            std::string line = text_of(16);
            std::optional<TocMatch> found = find_toc_entry(line, toc);
            std::optional<TocMatch> expected = lookup_entry_by_entry(line, toc);
            ASSERT_EQ(found.has_value(), expected.has_value()) << line;
            if (found) {
                EXPECT_EQ(found->slot, expected->slot) << line;
                EXPECT_EQ(found->offset, expected->offset) << line;
                EXPECT_EQ(found->length, expected->length) << line;
            }
        }
    }
}

// The second entry arrives when the table has already been finished and searched, and finish_toc
// is not called again. The next lookup must still see it, as slot 1 behind "ONE"; a lookup working
// from the old set of entries alone would fail here.
TEST(FindTocEntry, EntriesAddedAfterALookupAreFound) {
    TocTable toc = table_of({"ONE"});
    EXPECT_FALSE(find_toc_entry("two", toc));
    add_toc_entry(toc, "two");
    std::optional<TocMatch> found = find_toc_entry("two", toc);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->slot, 1U);
}

// Three digits is a minimum width, filled with leading zeros: 7 gives 007, while 1000 keeps all
// four digits and is not cut.
TEST(AnchorName, AtLeastThreeDigits) {
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "LNK000"},   {7, "LNK007"},     {99, "LNK099"},
        {999, "LNK999"}, {1000, "LNK1000"}, {123456, "LNK123456"},
    };
    for (const auto& [slot, name] : cases) {
        std::string page;
        Writer out;
        open_string_writer(out, page);
        write_anchor_name(out, slot);
        // Flushed before `page` is read, so that no output still held by the writer is missed in
        // the comparison.
        flush_writer(out);
        EXPECT_EQ(page, name);
    }
}

// Both lines go to the same writer, and the "|" between them shows that no line end is added after
// a line. The first match covers 25 bytes from offset 4 and leaves text on both sides; the second
// covers the whole line, so nothing stands before or after the link.
TEST(WriteTocLinkedLine, OneLinkAroundTheTextAsItStands) {
    std::string page;
    Writer out;
    open_string_writer(out, page);
    LineOrigin origin;
    write_toc_linked_line(out, "See 1.4) How do I install it? for details.", origin,
                          TocMatch{3, 4, 25});
    write_char(out, '|');
    write_toc_linked_line(out, "Whole", origin, TocMatch{1000, 0, 5});
    flush_writer(out);
    EXPECT_EQ(page,
              "See <A HREF=\"#LNK003\">1.4) How do I install it?</A> for details.|"
              "<A HREF=\"#LNK1000\">Whole</A>");
}

// With ESCAPE_TEXT each part of the line has the FAQ's "&", "<" and ">" written as entities,
// also where the match begins or ends at one; the bytes the FAQ did not write stand as they
// are. `kept` marks those with "1".
TEST(WriteTocLinkedLine, EscapesTheFaqBytesOfEveryPart) {
    // `match` counts bytes of `line` before escaping: in "&amp;&" the match has length 6, though
    // the escaped link text is 10 bytes long. A match may also begin within the program's bytes:
    // {4, 2, 3} in "<LI>a&b" takes "I>a", and its ">" stays as it is.
    struct Case {
        std::string line;
        std::string kept;
        TocMatch match;
        std::string expected;
    };
    const Case cases[] = {
        {"1) a < b", "00000000", {0, 3, 5}, "1) <A HREF=\"#LNK000\">a &lt; b</A>"},
        {"<b> & c", "0000000", {1, 0, 3}, "<A HREF=\"#LNK001\">&lt;b&gt;</A> &amp; c"},
        {"x<y>&", "00000", {2, 1, 3}, "x<A HREF=\"#LNK002\">&lt;y&gt;</A>&amp;"},
        {"<LI>a&b", "1111000", {3, 4, 3}, "<LI><A HREF=\"#LNK003\">a&amp;b</A>"},
        {"<LI>a&b", "1111000", {4, 2, 3}, "<L<A HREF=\"#LNK004\">I>a</A>&amp;b"},
        {"&amp;&", "111110", {5, 0, 6}, "<A HREF=\"#LNK005\">&amp;&amp;</A>"},
    };
    for (const Case& c : cases) {
        for (bool escape_text : {false, true}) {
            std::string page;
            Writer out;
            open_string_writer(out, page);
            // Made anew for each run, so that the markup_lines count checked at the end belongs to
            // this one line.
            LineOrigin origin = make_line_origin(escape_text, true);
            start_line_origin(origin, c.line);
            for (std::size_t i = 0; i < c.kept.size(); ++i) {
                origin.not_from_faq[i] = c.kept[i] == '1' ? '\1' : '\0';
            }
            write_toc_linked_line(out, c.line, origin, c.match);
            flush_writer(out);
            if (escape_text) {
                EXPECT_EQ(page, c.expected) << c.line;
            } else {
                std::string unescaped = c.line;
                // The closing tag goes in first, because inserting the opening tag would shift
                // everything behind it. For "1) a < b" with offset 3 and length 5, "</A>" goes in
                // at 8 and the opening tag then at 3. The fixed "LNK00" prefix below fits only
                // slots of one digit, which all these cases use.
                unescaped.insert(c.match.offset + c.match.length, "</A>");
                unescaped.insert(c.match.offset,
                                 "<A HREF=\"#LNK00" + std::to_string(c.match.slot) + "\">");
                EXPECT_EQ(page, unescaped) << c.line;
            }
            // Holds with and without escaping: the text before, inside and after the link is all
            // one line and must not raise the count more than once.
            EXPECT_EQ(origin.markup_lines, 1U) << "the line counts once: " << c.line;
        }
    }
}

}  // namespace
