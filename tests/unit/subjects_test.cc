// The table of contents' pre-pass: the subjects it collects, and the anchors and heading
// matches it finds by classifying the body's lines as the page's pass will.
#include "faq/subjects.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace digweave;

namespace {

using Texts = std::vector<std::string>;

// Copies the table's texts in slot order, so that an index in the result is a slot number and a
// whole table can be compared with a list written in a case.
Texts texts_of(const TocTable& toc) {
    Texts texts;
    for (std::size_t slot = 0; slot < toc.entries.size(); ++slot) {
        texts.emplace_back(toc_entry(toc, slot));
    }
    return texts;
}

// The entries are expected as the table stores them: ASCII letters in capitals, in the order of
// the FAQ, and an empty list where no subject qualifies.
struct CollectCase {
    const char* name;
    std::string faq;
    Texts entries;
};

// Runs with default Settings and looks at the collected subjects only; the tests below turn on the
// digest and check anchors and headings.
TEST(CollectToc, TakesTheLineAfterEachSeparatorOrTheOneAfterABlankOne) {
    const std::string sep = "------------------------------\n";
    // This line ends a preamble, yet it counts as a separator too: in the row with both, the
    // subject behind it is collected like the one behind sep.
    const std::string end = std::string(70, '-') + "\n";
    // After a separator one line is examined, or the next one if that line is blank, and then the
    // chance is gone until another separator comes. The examined line is used up by this: in sep,
    // blank, sep, blank, "Subject: hidden" the second separator is the examined line, so it opens
    // no new chance and nothing is collected.
    const CollectCase cases[] = {
        {"empty FAQ", "", {}},
        {"preamble end line and separators",
         "intro\n" + end + "\nSubject: One\n\nA.\n" + sep + "\nSubject: Two\n",
         {"ONE", "TWO"}},
        {"29 hyphens count", std::string(29, '-') + "\n\nSubject: a\n", {"A"}},
        {"28 hyphens do not", std::string(28, '-') + "\n\nSubject: a\n", {}},
        {"longer hyphen lines count", std::string(75, '-') + "x\n\nSubject: a\n", {"A"}},
        {"the line right after is examined when it is not blank",
         sep + "Subject: first\nSubject: second\n",
         {"FIRST"}},
        {"separator followed directly by its subject",
         sep + "Subject: found\n\nAnswer.\n",
         {"FOUND"}},
        {"blanks and tabs only are blank", sep + " \t \nSubject: after\n", {"AFTER"}},
        {"a line right after that is no subject", sep + "x\nSubject: late\n", {}},
        {"two blank lines", sep + "\n\nSubject: late\n", {}},
        {"a CR is no blank", sep + "\r\r\nSubject: late\n", {}},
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
        {"ends right after the separator", sep, {}},
        {"bytes of 128 and above kept", sep + "\nSubject: caf\xc3\xa9\n", {"CAF\xc3\xa9"}},
    };
    for (const CollectCase& c : cases) {
        // Reader and Subjects are made anew for each case, since collect_toc leaves the reader at
        // its end and the table filled.
        LineReader reader;
        open_memory_reader(reader, c.faq);
        std::string line;
        Subjects subjects;
        collect_toc(reader, Settings{}, subjects);
        EXPECT_EQ(texts_of(subjects.toc), c.entries) << c.name;
        // This must hold as well for the cases whose text stops at a separator, or at the blank
        // line after one, while a subject is still awaited.
        EXPECT_TRUE(reader.at_end) << c.name << ": reads to the end";
    }
}

// 1500 subjects must take 1500 slots, with none dropped or merged, and the last must still be
// stored in full.
TEST(CollectToc, HasNoCapacity) {
    std::string faq;
    for (int i = 0; i < 1500; ++i) {
        faq += "------------------------------\n\nSubject: s" + std::to_string(i) + "\n";
    }
    LineReader reader;
    open_memory_reader(reader, faq);
    std::string line;
    Subjects subjects;
    collect_toc(reader, Settings{}, subjects);
    // An ASSERT, because the next line reads slot 1499, which exists only if the count is right.
    ASSERT_EQ(subjects.toc.entries.size(), 1500U);
    EXPECT_EQ(toc_entry(subjects.toc, 1499), "S1499");
}

// The common ground of the digest tests below. It is returned by value, so a test can switch
// further options on or off in its own copy.
Settings digest_settings() {
    Settings settings;
    settings.preamble = SectionMode::Include;
    settings.link_toc = true;
    settings.use_digest = true;
    return settings;
}

// The two expected lists are indexed differently: anchored by table slot, heading_matches by
// heading in the order of the body. Their lengths can differ: with a subject behind the end of the
// digest there are two slots but only one heading.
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
    // Both lines are needed to end the digest. Cases below leave out the stars, and there the
    // subjects that follow are still headed.
    const std::string stars = "End Of Digest\n*******\n";
    // A match is a slot and a byte offset in the heading line, so {0, 9} is slot 0 right behind
    // the 9 bytes of "Subject: "; a tab and a blank more make it 11. The lowest slot whose text
    // occurs anywhere in the line wins: "Subject: One more" matches "ONE" in slot 0, which leaves
    // slot 1 without an anchor, and "SUBJECT: subject" matches in its keyword at 0. A nullopt is a
    // heading that is written but matches no entry.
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
        {"a subject right after its separator is headed",
         "\nSubject: One\n" + sep + "Subject: Two\n",
         {"ONE", "TWO"},
         {true, true},
         {{{0, 9}}, {{1, 9}}}},
        {"a rule line right after a separator is read, the subject after it headed",
         "\nSubject: One\n" + sep + "=====\nSubject: Two\n",
         {"ONE"},
         {true},
         {{{0, 9}}, std::nullopt}},
        {"CR LF line ends",
         "\r\nSubject: One\r\n" + sep + "\r\nSubject: Two\r\n",
         {"ONE", "TWO"},
         {true, true},
         {{{0, 9}}, {{1, 9}}}},
    };
    for (const AnchorCase& c : cases) {
        std::string faq = "intro\n" + end + c.body;
        LineReader reader;
        open_memory_reader(reader, faq);
        std::string line;
        Subjects subjects;
        collect_toc(reader, digest_settings(), subjects);
        EXPECT_EQ(texts_of(subjects.toc), c.entries) << c.name;
        EXPECT_EQ(subjects.anchored, c.anchored) << c.name;
        // The matches are turned into pairs so that the whole list compares with the one in the
        // case. An empty match keeps its place, otherwise the headings after it would shift by
        // one.
        std::vector<std::optional<std::pair<std::size_t, std::size_t>>> matches;
        for (const std::optional<TocMatch>& match : subjects.heading_matches) {
            matches.push_back(match ? std::optional(std::pair(match->slot, match->offset))
                                    : std::nullopt);
        }
        EXPECT_EQ(matches, c.heading_matches) << c.name;
    }
}

// With TOC_FROM_HEADINGS the table holds the subject of every heading the body will write,
// in their order, and nothing else: after "Subject:" and its white space, folded.
TEST(CollectToc, FromHeadingsTakesEveryHeadingsSubject) {
    const std::string sep = "------------------------------\n";
    const std::string end = std::string(70, '-') + "\n";
    struct Case {
        const char* name;
        std::string body;  // after the preamble "intro" and its end line
        Texts entries;
    };
    // Unlike the table taken from the lines after separators, this one does not lose a subject to
    // a "Date:" line or a second empty line: a heading stays due until a subject line comes. Once
    // it has come, further subject lines are text until the next separator. Two headings with one
    // text take two slots, and "Subject: Install on Unix" gets its own even though "INSTALL"
    // occurs in it.
    const Case cases[] = {
        {"an RFC 1153 digest: Date and From before Subject",
         "\nDate: 1 May\nFrom: a@b\nSubject: One\n\nA.\n" + sep +
             "\nDate: 2 May\nFrom: c@d\nSubject: Two\n",
         {"ONE", "TWO"}},
        {"two empty lines before the subject",
         "\n\nSubject: One\n" + sep + "\n\nSubject: Two\n",
         {"ONE", "TWO"}},
        {"a subject right after its separator",
         "Subject: One\n" + sep + "Subject: Two\n",
         {"ONE", "TWO"}},
        {"a subject that holds an earlier one",
         "Subject: Install\n" + sep + "\nSubject: Install on Unix\n",
         {"INSTALL", "INSTALL ON UNIX"}},
        {"duplicates take a slot each", "Subject: a\n" + sep + "\nSubject: a\n", {"A", "A"}},
        {"an empty subject takes none", "Subject: \t \n" + sep + "\nSubject: next\n", {"NEXT"}},
        {"a subject line while none is due is text", "Subject: One\nSubject: Two\n", {"ONE"}},
        {"no subject behind the end of the digest",
         "Subject: One\nEnd Of Digest\n*******\n" + sep + "\nSubject: Two\n",
         {"ONE"}},
        {"a TAB after the keyword is no heading", "Subject:\tOne\n", {}},
    };
    for (const Case& c : cases) {
        std::string faq = "intro\n" + end + c.body;
        LineReader reader;
        open_memory_reader(reader, faq);
        std::string line;
        Subjects subjects;
        Settings settings = digest_settings();
        // The one setting that differs from the anchor test above; it makes the headings
        // themselves the source of the table.
        settings.toc_from_headings = true;
        collect_toc(reader, settings, subjects);
        EXPECT_EQ(texts_of(subjects.toc), c.entries) << c.name;
        EXPECT_TRUE(subjects.from_headings) << c.name;
        // In this mode an empty list does not mean that no slot has an anchor. Code that reads
        // anchored by slot must look at from_headings first, or it would index an empty vector.
        EXPECT_TRUE(subjects.anchored.empty()) << c.name << ": every slot is anchored";
    }
    // The same body text gives one entry in the loop above, where use_digest is on, so the empty
    // table here comes from that setting alone.
    Settings without_digest = digest_settings();
    without_digest.toc_from_headings = true;
    without_digest.use_digest = false;
    const std::string faq = "intro\n" + end + "Subject: One\n";
    LineReader reader;
    open_memory_reader(reader, faq);
    std::string line;
    Subjects subjects;
    collect_toc(reader, without_digest, subjects);
    EXPECT_TRUE(subjects.toc.entries.empty()) << "no headings without USE_DIGEST";
}

// PREAMBLE_END: the preamble ends at the first line that begins with its text, and the
// body's headings come after that line only.
TEST(CollectToc, PreambleEndsWherePreambleEndSays) {
    const std::string sep = "------------------------------\n";
    struct Case {
        const char* name;
        std::optional<std::string> end;
        std::string faq;
        Texts entries;
    };
    // The first row cuts the newline off sep, since the text is matched against the beginning of a
    // line. In the last row the given text replaces the 70 hyphens, so "Subject: x" stays in the
    // preamble and only the subject after "END" is headed.
    const Case cases[] = {
        {"the first separator ends the contents list",
         sep.substr(0, 30),
         "Contents\nSubject: in the list\n" + sep + "\nSubject: One\n",
         {"ONE"}},
        {"an empty text ends it at its first line",
         std::string(),
         "Subject: the end line\nSubject: One\n",
         {"ONE"}},
        {"a text that never comes: all preamble",
         std::string("#####"),
         "Contents\n" + sep + "\nSubject: One\n",
         {}},
        {"70 hyphens end it no longer",
         std::string("END"),
         std::string(70, '-') + "\nSubject: x\nEND\nSubject: One\n",
         {"ONE"}},
    };
    for (const Case& c : cases) {
        LineReader reader;
        open_memory_reader(reader, c.faq);
        std::string line;
        Subjects subjects;
        Settings settings = digest_settings();
        settings.toc_from_headings = true;
        settings.preamble_end = c.end;
        collect_toc(reader, settings, subjects);
        EXPECT_EQ(texts_of(subjects.toc), c.entries) << c.name;
    }
}

// Headings that are not subjects of the table (a "Date:" line before them) are kept only up
// to the table's size; the anchors of the others are found by reading the FAQ once more.
TEST(CollectToc, AnchorsPastTheKeptHeadings) {
    const std::string sep = "------------------------------\n";
    // Beta stands after a separator but before the 70 hyphens, so it takes slot 0 of the table
    // while the preamble gives it no heading and thus no anchor.
    std::string faq = "intro\n" + sep + "\nSubject: Beta\n" + std::string(70, '-') + "\n";
    // Alpha takes slot 1 and is the first heading of the body, so it is surely among the headings
    // that are kept.
    faq += "\nSubject: Alpha\n";
    // Each round adds a heading that the "Date:" line keeps out of the table and whose text holds
    // neither entry. Their number pushes the last heading far beyond what is kept.
    for (int i = 0; i < 5000; ++i) {
        faq += sep + "\nDate: today\nSubject: a heading that is no subject " + std::to_string(i) +
               "\n";
    }
    // Heading 5001, counted from 0, is the first one in the body to hold "BETA", so slot 0 can get
    // its anchor from no other line.
    faq += sep + "\nDate: today\nSubject: Beta at last\n";
    LineReader reader;
    open_memory_reader(reader, faq);
    std::string line;
    Subjects subjects;
    collect_toc(reader, digest_settings(), subjects);
    EXPECT_EQ(texts_of(subjects.toc), (Texts{"BETA", "ALPHA"}));
    // Slot 0 is true only if the search went past the kept headings; with those alone it would be
    // false.
    EXPECT_EQ(subjects.anchored, (std::vector<bool>{true, true}));
    // Shows that the list really was cut short; if all headings were kept, the check of the
    // anchors would prove nothing about the second reading.
    ASSERT_LT(subjects.heading_matches.size(), 5000U);
    ASSERT_FALSE(subjects.heading_matches.empty());
    EXPECT_EQ(subjects.heading_matches[0]->slot, 1U);
}

}  // namespace
