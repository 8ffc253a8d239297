// Tables for the table of contents: the lookup, the collecting pre-pass and the anchor names.
#include "sections/toc.h"
#include "sections/toc_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace digweave;

namespace {

using Texts = std::vector<std::string>;

// Adding and finishing stay together here, so that a test gets a table ready for lookups. A
// repeated subject is not dropped: it takes a slot of its own, as the case with "same" twice
// relies on.
TocTable table_of(const Texts& subjects) {
    TocTable toc;
    for (const std::string& subject : subjects) {
        add_toc_entry(toc, subject);
    }
    finish_toc(toc);
    return toc;
}

struct LookupCase {
    const char* name;
    Texts subjects;
    std::string line;
    std::optional<TocMatch> expected;
};

TEST(FindTocEntry, SlotOrderFoldingAndBytes) {
    const std::string high_line = "caf\xc3\xa9 noir";
    // "xxab ab" holds the entry at bytes 2 and 5, and 2 is expected. The entry "topic  " keeps its
    // two blanks: "topic here" has one blank too few, while in "a topic  here" the match has
    // length 7, blanks included. "concatenate" shows that an entry may be found in the middle of a
    // word, at byte 3.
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
        // Each case gets a table of its own, so no lookup can depend on the one before. That
        // dependence is tested on purpose in ReusesItsBufferAcrossLines.
        TocTable toc = table_of(c.subjects);
        std::optional<TocMatch> found = find_toc_entry(c.line, toc);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->slot, c.expected->slot) << c.name;
            EXPECT_EQ(found->offset, c.expected->offset) << c.name;
            EXPECT_EQ(found->length, c.expected->length) << c.name;
        }
    }
}

// The order of the three lookups matters: the longest line comes first, so that the shorter ones
// run on a table that has already been used.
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
    std::string folded = line;
    fold_to_upper(folded);
    for (std::size_t slot = 0; slot < toc.entries.size(); ++slot) {
        // A later entry is tried only when the earlier ones are nowhere in the line, so an entry
        // further left cannot beat a lower slot.
        std::size_t offset = folded.find(toc.entries[slot]);
        if (offset != std::string::npos) {
            return TocMatch{slot, offset, toc.entries[slot].size()};
        }
    }
    return std::nullopt;
}

TEST(FindTocEntry, AgreesWithTryingEachEntryInTurn) {
    // Few letters, so that entries share prefixes, are suffixes of each other and overlap.
    std::mt19937 random(20261220);
    // The lambda holds the generator by reference, so each call moves the one random sequence on.
    // A copy would begin with the same numbers each time.
    auto text_of = [&random](std::size_t longest) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), 'a');
        for (char& c : text) {
            c = "abAB"[std::uniform_int_distribution<int>(0, 3)(random)];
        }
        return text;
    };
    for (int table = 0; table < 300; ++table) {
        // This makes 1 to 12 empty strings, which the loop below fills. Entries have up to 5
        // letters and lines up to 16, so one line can hold several entries, and empty lines are
        // tried too.
        Texts subjects(std::uniform_int_distribution<std::size_t>(1, 12)(random));
        for (std::string& subject : subjects) {
            subject = text_of(5);
        }
        TocTable toc = table_of(subjects);
        for (int probe = 0; probe < 20; ++probe) {
            std::string line = text_of(16);
            std::optional<TocMatch> found = find_toc_entry(line, toc);
            std::optional<TocMatch> expected = lookup_entry_by_entry(line, toc);
            // The line is printed on failure, and the ASSERT ends the test at the first line where
            // the two lookups disagree on whether there is a match.
            ASSERT_EQ(found.has_value(), expected.has_value()) << line;
            if (found) {
                EXPECT_EQ(found->slot, expected->slot) << line;
                EXPECT_EQ(found->offset, expected->offset) << line;
                EXPECT_EQ(found->length, expected->length) << line;
            }
        }
    }
}

// The missed lookup of "two" comes first on purpose: its result must not be kept once the entry
// has been added. The new entry takes the next slot, 1.
TEST(FindTocEntry, EntriesAddedAfterALookupAreFound) {
    TocTable toc = table_of({"ONE"});
    EXPECT_FALSE(find_toc_entry("two", toc));
    add_toc_entry(toc, "two");
    std::optional<TocMatch> found = find_toc_entry("two", toc);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->slot, 1U);
}

// `entries` lists the stored subjects in slot order and in capitals, as the table holds them.
struct CollectCase {
    const char* name;
    std::string faq;
    Texts entries;
};

// After a separator one line is skipped and the next one is examined. With "\nSubject: Two" behind
// the separator, the blank line is skipped and "TWO" is stored.
TEST(CollectToc, TakesTheSecondLineAfterEachSeparator) {
    const std::string sep = "------------------------------\n";
    // The line that ends the preamble is also long enough to count as a separator, which is how
    // the first subject after it gets into the table.
    const std::string end = std::string(70, '-') + "\n";
    // In "separator followed directly by its subject" the subject is the skipped line and the
    // blank line is the one examined, so nothing is stored. In "the examined line is no separator"
    // the second hyphen line is used up as the examined line and starts no new count, so "hidden"
    // is missed. For "Subject: \t a  b " the white space before "a" goes, but the two inner blanks
    // and the last one stay: "A  B ".
    const CollectCase cases[] = {
        {"empty FAQ", "", {}},
        {"preamble end line and separators",
         "intro\n" + end + "\nSubject: One\n\nA.\n" + sep + "\nSubject: Two\n",
         {"ONE", "TWO"}},
        {"29 hyphens count", std::string(29, '-') + "\n\nSubject: a\n", {"A"}},
        {"28 hyphens do not", std::string(28, '-') + "\n\nSubject: a\n", {}},
        {"longer hyphen lines count", std::string(75, '-') + "x\n\nSubject: a\n", {"A"}},
        {"the line right after is not examined",
         sep + "Subject: first\nSubject: second\n",
         {"SECOND"}},
        {"separator followed directly by its subject", sep + "Subject: lost\n\nAnswer.\n", {}},
        {"keyword in small letters with a TAB", sep + "\nsubject:\tWhat is it?\n", {"WHAT IS IT?"}},
        {"no white space needed after the colon", sep + "\nSUBJECT:x\n", {"X"}},
        {"white space skipped, inner and trailing kept", sep + "\nSubject: \t a  b \n", {"A  B "}},
        {"blanks only: nothing stored",
         sep + "\nSubject:   \n" + sep + "\nSubject: next\n",
         {"NEXT"}},
        {"blank before the keyword", sep + "\n Subject: indented\n", {}},
        {"a date line before the subject", sep + "\nDate: today\nSubject: late\n", {}},
        {"the examined line is no separator", sep + "\n" + sep + "\nSubject: hidden\n", {}},
        {"same subject twice takes two slots",
         sep + "\nSubject: same\n" + sep + "\nSubject: same\n",
         {"SAME", "SAME"}},
        {"CR LF line ends", "-----------------------------\r\n\r\nSubject: crlf\r\n", {"CRLF"}},
        {"last line without newline", sep + "\nSubject: last", {"LAST"}},
        {"ends after the separator", "x\n" + sep, {}},
        {"ends after the line after the separator", sep + "\n", {}},
        {"bytes of 128 and above kept", sep + "\nSubject: caf\xc3\xa9\n", {"CAF\xc3\xa9"}},
    };
    for (const CollectCase& c : cases) {
        LineReader reader;
        open_memory_reader(reader, c.faq);
        std::string line;
        TocTable toc;
        collect_toc(reader, line, Settings{}, toc);
        EXPECT_EQ(toc.entries, c.entries) << c.name;
        // The reader has to be used up in each case, also when nothing is stored or the input
        // stops right after a separator.
        EXPECT_TRUE(reader.at_end) << c.name << ": reads to the end";
    }
}

TEST(CollectToc, HasNoCapacity) {
    std::string faq;
    // Each round adds a separator, a blank line and a subject, hence exactly one entry.
    for (int i = 0; i < 1500; ++i) {
        faq += "------------------------------\n\nSubject: s" + std::to_string(i) + "\n";
    }
    LineReader reader;
    open_memory_reader(reader, faq);
    std::string line;
    TocTable toc;
    collect_toc(reader, line, Settings{}, toc);
    // The size is asserted first, because entries[1499] would be out of range in a shorter table.
    ASSERT_EQ(toc.entries.size(), 1500U);
    EXPECT_EQ(toc.entries[1499], "S1499");
}

// The tests that look at anchors and heading matches share these settings: the preamble is
// included, the table is linked and the output is a digest.
Settings digest_settings() {
    Settings settings;
    settings.preamble = SectionMode::Include;
    settings.link_toc = true;
    settings.use_digest = true;
    return settings;
}

// `anchored` has one flag for each entry, but `heading_matches` has one element for each heading,
// so the two need not be equally long. A heading in which no entry is found still takes an
// element, an empty one.
struct AnchorCase {
    const char* name;
    std::string body;  // after the preamble "intro" and its end line
    Texts entries;
    std::vector<bool> anchored;
    // By heading: the slot it matched, and where in its line.
    std::vector<std::optional<std::pair<std::size_t, std::size_t>>> heading_matches;
};

// The anchors are what write_digest_body will write: headings only where a subject is due,
// not behind the end of the digest, not in the line dropped after a separator.
TEST(CollectToc, FindsTheAnchorsTheBodyWillWrite) {
    const std::string sep = "------------------------------\n";
    const std::string end = std::string(70, '-') + "\n";
    // Both lines are needed to end the digest. Subjects behind them still enter the table but get
    // no anchor, as TWO shows in the case that uses this text.
    const std::string stars = "End Of Digest\n*******\n";
    // "Subject: " is 9 bytes long, hence the many offsets of 9; a TAB and a blank more make it 11.
    // "Subject: One more" holds the text of slot 0, which wins, so slot 1 stays without an anchor.
    // "SUBJECT: subject" matches at 0, in the keyword, as the leftmost place counts. "Subject:
    // Late" is a heading but no entry, because the date line was the one examined, so its match is
    // empty.
    const AnchorCase cases[] = {
        {"two messages",
         "\nSubject: One\nA.\n" + sep + "\nSubject: Two\n",
         {"ONE", "TWO"},
         {true, true},
         {{{0, 9}}, {{1, 9}}}},
        {"a TAB after the keyword is no heading", "\nSubject:\tOne\n", {"ONE"}, {false}, {}},
        {"subject behind the end of the digest",
         "\nSubject: One\n" + stars + sep + "\nSubject: Two\n",
         {"ONE", "TWO"},
         {true, false},
         {{{0, 9}}}},
        {"an End Of line without its stars ends nothing",
         "\nSubject: One\nEnd Of it\nmore\n" + sep + "\nSubject: Two\n",
         {"ONE", "TWO"},
         {true, true},
         {{{0, 9}}, {{1, 9}}}},
        {"the line after the End Of line is still a body line",
         "\nSubject: One\nEnd Of it\n" + sep + "\nSubject: Two\n",
         {"ONE", "TWO"},
         {true, true},
         {{{0, 9}}, {{1, 9}}}},
        {"a lower slot's text in the heading",
         "\nSubject: One\n" + sep + "\nSubject: One more\n",
         {"ONE", "ONE MORE"},
         {true, false},
         {{{0, 9}}, {{0, 9}}}},
        {"a subject line while none is due is text",
         "\nSubject: One\nSubject: Two\n",
         {"ONE"},
         {true},
         {{{0, 9}}}},
        {"no subject after the separator: the next subject line is the heading",
         "\nSubject: One\n" + sep + "\nDate: x\nSubject: Late\n",
         {"ONE"},
         {true},
         {{{0, 9}}, std::nullopt}},
        {"an entry found in the keyword, letter case aside",
         "\nSUBJECT: subject\n",
         {"SUBJECT"},
         {true},
         {{{0, 0}}}},
        {"a subject after a TAB and blanks", "\nSubject: \t One\n", {"ONE"}, {true}, {{{0, 11}}}},
        {"CR LF line ends",
         "\r\nSubject: One\r\n" + sep + "\r\nSubject: Two\r\n",
         {"ONE", "TWO"},
         {true, true},
         {{{0, 9}}, {{1, 9}}}},
    };
    for (const AnchorCase& c : cases) {
        // The end line acts as the separator for the first message, so each body begins with the
        // line that is skipped.
        std::string faq = "intro\n" + end + c.body;
        LineReader reader;
        open_memory_reader(reader, faq);
        std::string line;
        TocTable toc;
        collect_toc(reader, line, digest_settings(), toc);
        EXPECT_EQ(toc.entries, c.entries) << c.name;
        EXPECT_EQ(toc.anchored, c.anchored) << c.name;
        std::vector<std::optional<std::pair<std::size_t, std::size_t>>> matches;
        for (const std::optional<TocMatch>& match : toc.heading_matches) {
            // The pair is wrapped in an optional because a bare pair and nullopt have no common
            // type for the conditional. The length is left out of the comparison.
            matches.push_back(match ? std::optional(std::pair(match->slot, match->offset))
                                    : std::nullopt);
        }
        EXPECT_EQ(matches, c.heading_matches) << c.name;
    }
}

// Headings that are not subjects of the table (a "Date:" line before them) are kept only up
// to the table's size; the anchors of the others are found by reading the FAQ once more.
TEST(CollectToc, AnchorsPastTheKeptHeadings) {
    const std::string sep = "------------------------------\n";
    std::string faq = "intro\n" + sep + "\nSubject: Beta\n" + std::string(70, '-') + "\n";
    faq += "\nSubject: Alpha\n";
    for (int i = 0; i < 5000; ++i) {
        faq += sep + "\nDate: today\nSubject: a heading that is no subject " + std::to_string(i) +
               "\n";
    }
    faq += sep + "\nDate: today\nSubject: Beta at last\n";
    LineReader reader;
    open_memory_reader(reader, faq);
    std::string line;
    TocTable toc;
    collect_toc(reader, line, digest_settings(), toc);
    EXPECT_EQ(toc.entries, (Texts{"BETA", "ALPHA"}));
    EXPECT_EQ(toc.anchored, (std::vector<bool>{true, true}));
    // Fewer than 5000 kept headings means that the last one is not among them, so the anchor of
    // slot 0 cannot have come from the kept matches.
    ASSERT_LT(toc.heading_matches.size(), 5000U);
    ASSERT_FALSE(toc.heading_matches.empty());
    // The first kept heading is Alpha's, which shows that the subject in the preamble was not
    // counted as a heading.
    EXPECT_EQ(toc.heading_matches[0]->slot, 1U);
}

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
        // The page is compared only after the flush, as the writer may hold bytes back until then.
        flush_writer(out);
        EXPECT_EQ(page, name);
    }
}

TEST(WriteTocLinkedLine, OneLinkAroundTheTextAsItStands) {
    std::string page;
    Writer out;
    open_string_writer(out, page);
    // Offset 4 and length 25 take in the number "1.4)" and the question mark, so both stand inside
    // the link. The blanks on either side stay outside.
    write_toc_linked_line(out, "See 1.4) How do I install it? for details.", TocMatch{3, 4, 25});
    write_char(out, '|');
    write_toc_linked_line(out, "Whole", TocMatch{1000, 0, 5});
    flush_writer(out);
    EXPECT_EQ(page,
              "See <A HREF=\"#LNK003\">1.4) How do I install it?</A> for details.|"
              "<A HREF=\"#LNK1000\">Whole</A>");
}

}  // namespace
