// --suggest-config on FAQs in memory: the FAQ's text as the suggestion copies it, and what the
// survey keeps within its bounds and only counts past them.
#include "cli/suggest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converted.h"
#include "faq/survey.h"

using namespace digweave;

namespace {

FaqSurvey surveyed(const std::string& faq) {
    LineReader reader;
    open_memory_reader(reader, faq);
    return survey_faq(reader);
}

std::string suggested(const std::string& faq) {
    return suggest_config("faq.txt", surveyed(faq));
}

// `count` lines, each `line` with its number and `after` it.
std::string numbered_lines(std::size_t count, const std::string& line,
                           const std::string& after = "") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += line;
        text += std::to_string(i);
        text += after;
        text += "\n";
    }
    return text;
}

struct CopyCase {
    const char* what;
    std::string text;
    CopyAs as;
    std::string expected;
};

TEST(CopiedFromFaq, EachKind) {
    const std::string nul(1, '\0');
    const CopyCase cases[] = {
        {"plain text", "A FAQ", CopyAs::Text, "A FAQ"},
        {"markup stays in a comment", "a <b> & c", CopyAs::Text, "a <b> & c"},
        {"CR, LF and the other bytes below 32", "a\rb\nc\x01\t\x1f" + nul, CopyAs::Text,
         "a?b?c????"},
        {"DEL and bytes of 128 and above stay", "\x7f\xc3\xa9 \xff", CopyAs::Text,
         "\x7f\xc3\xa9 \xff"},
        {"HTML: the three as entities", "x</TITLE><SCRIPT>alert(1)</SCRIPT> & y", CopyAs::Html,
         "x&lt;/TITLE&gt;&lt;SCRIPT&gt;alert(1)&lt;/SCRIPT&gt; &amp; y"},
        {"HTML: an entity of the FAQ's is text", "&amp;", CopyAs::Html, "&amp;amp;"},
        {"HTML: a line end in it", "Title\rLINK_TOC", CopyAs::Html, "Title?LINK_TOC"},
        {"a marker is cut before a byte below 32", "End Of FAQ\rRULE", CopyAs::Marker,
         "End Of FAQ"},
        {"a marker keeps its markup: lines, not HTML, are compared with it", "End Of <B> & x\x07",
         CopyAs::Marker, "End Of <B> & x"},
        {"a marker cut at its first byte",
         "\x01"
         "End Of",
         CopyAs::Marker, ""},
        {"nothing", "", CopyAs::Html, ""},
    };
    for (const CopyCase& c : cases) {
        EXPECT_EQ(copied_from_faq(c.text, c.as), c.expected) << c.what;
    }
}

struct KeepCase {
    const char* what;
    LineBounds bounds;
    std::vector<std::string> offered;
    std::vector<std::string> kept;
};

TEST(KeptLines, TheFirstLinesWithinTheBoundsAndACountOfAll) {
    const KeepCase cases[] = {
        {"all fit", {3, 10}, {"ab", "cd"}, {"ab", "cd"}},
        {"the bound of lines", {2, 100}, {"a", "b", "c"}, {"a", "b"}},
        {"the bound of bytes, to the byte", {10, 4}, {"ab", "cd", "e"}, {"ab", "cd"}},
        {"after a refused line no shorter one is kept", {10, 4}, {"ab", "xyz", "c"}, {"ab"}},
        {"a line longer than the bound of bytes", {10, 4}, {"abcde"}, {}},
        {"empty lines count as lines", {2, 4}, {"", "", "a"}, {"", ""}},
    };
    for (const KeepCase& c : cases) {
        KeptLines lines = lines_within(c.bounds);
        for (const std::string& line : c.offered) {
            keep_line(lines, line);
        }
        EXPECT_EQ(lines.count, c.offered.size()) << c.what;
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < kept_count(lines); ++i) {
            kept.emplace_back(kept_line(lines, i));
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        clear_lines(lines);
        EXPECT_TRUE(keep_line(lines, c.offered.front().substr(0, 1))) << c.what << ": cleared";
    }
}

struct HeaderCase {
    const char* what;
    std::string faq;
    std::size_t usenet_lines;
    std::size_t answer_lines;
    std::size_t region_start;
    bool usenet_too_long;
    bool answer_too_long;
};

TEST(Survey, AHeaderBlockPastItsBoundIsText) {
    const std::size_t most = HEADER_BLOCK_BOUNDS.lines;
    const std::string long_line = "X-Long: " + std::string(HEADER_BLOCK_BOUNDS.bytes, 'a') + "\n";
    // usenet lines, answer lines, the region's first line, which block was too long
    const HeaderCase cases[] = {
        {"as many lines as the bound", numbered_lines(most, "H: ") + "\nText.\n", most, 0, most + 2,
         false, false},
        {"one line more", numbered_lines(most + 1, "H: ") + "\nText.\n", 0, 0, 1, true, false},
        {"a line of more bytes than the bound", long_line + "\nText.\n", 0, 0, 1, true, false},
        {"the second block past it",
         "From: a\nSubject: b\n\n" + numbered_lines(most + 1, "H: ") + "\nText.\n", 2, 0, 4, false,
         true},
    };
    for (const HeaderCase& c : cases) {
        FaqSurvey survey = surveyed(c.faq);
        EXPECT_EQ(survey.usenet.lines, c.usenet_lines) << c.what;
        EXPECT_EQ(survey.usenet.too_long, c.usenet_too_long) << c.what;
        EXPECT_EQ(survey.answer.lines, c.answer_lines) << c.what;
        EXPECT_EQ(survey.answer.too_long, c.answer_too_long) << c.what;
        EXPECT_EQ(survey.region_start, c.region_start) << c.what;
        std::string suggestion = suggest_config("faq.txt", survey);
        bool says_so = suggestion.find("more than a header block may hold: they are text.") !=
                       std::string::npos;
        EXPECT_EQ(says_so, c.usenet_too_long || c.answer_too_long) << c.what << "\n" << suggestion;
    }
}

// A contents list of `contents` lines ended by 70 hyphens, then `headings` messages; the n-th
// contents line and the n-th heading name subject n.
std::string digest(std::size_t contents, std::size_t headings) {
    return numbered_lines(contents, "Question ", ".") + END_LINE +
           numbered_lines(headings, SEPARATOR + "Subject: Question ", ".");
}

TEST(Survey, PastTheBoundsTheContentsListIsJudgedOnWhatWasKept) {
    const std::size_t lines = CONTENTS_BOUNDS.lines;
    const std::size_t headings = HEADING_BOUNDS.lines;
    const std::string past = std::to_string(headings);
    struct Case {
        const char* what;
        std::string faq;
        std::string judged;  // the comment that says what a bound cut, or "" for none
        std::string named;   // the comment on the contents lines, or "" for no LINK_TOC
    } const cases[] = {
        {"within the bounds", digest(10, 10), "", "name a subject of the body: 10,"},
        {"more contents lines", digest(lines + 1, 10),
         "# The contents list before the first line of 70 hyphens was judged on its first " +
             std::to_string(lines) + " lines: the survey keeps no more.\n",
         "name a subject of the body: 10,"},
        {"more headings", digest(1, headings + 1),
         "# The contents list before the first line of 70 hyphens was judged on the first " + past +
             " headings after it: the survey keeps no more.\n",
         "name a subject of the body: 1,"},
        {"a contents line that names a heading past the bound alone",
         "Question " + past + ".\n" + END_LINE +
             numbered_lines(headings + 1, SEPARATOR + "Subject: Question ", "."),
         "judged on the first " + past + " headings after it", ""},
    };
    for (const Case& c : cases) {
        std::string suggestion = suggested(c.faq);
        if (c.judged.empty()) {
            EXPECT_EQ(suggestion.find("was judged on"), std::string::npos) << c.what;
        } else {
            EXPECT_NE(suggestion.find(c.judged), std::string::npos) << c.what << "\n" << suggestion;
        }
        if (c.named.empty()) {
            EXPECT_EQ(suggestion.find("LINK_TOC\n"), std::string::npos) << c.what << "\n"
                                                                        << suggestion;
        } else {
            EXPECT_NE(suggestion.find(c.named), std::string::npos) << c.what << "\n" << suggestion;
        }
    }
    // What is counted is counted whole.
    std::string suggestion = suggested(digest(lines + 1, headings + 1));
    EXPECT_NE(suggestion.find("# The preamble: " + std::to_string(lines + 1) + " lines"),
              std::string::npos)
        << suggestion;
    EXPECT_NE(suggestion.find("subject lines that the body heads: " + std::to_string(headings + 1)),
              std::string::npos)
        << suggestion;
}

struct EndOfCase {
    const char* what;
    std::vector<std::string> end_lines;  // each followed by stars and a line of text
    std::string rule;                    // the RULE and its two values, or "" for none
};

TEST(Suggestion, RuleFromTheEndOfLines) {
    const EndOfCase cases[] = {
        {"alike", {"End Of The FAQ", "End Of The FAQ"}, "RULE\nEnd Of The FAQ\nEnd Of The FAQ\n"},
        {"alike, with markup and a control byte",
         {"End Of <B>FAQ</B> & more\rRULE", "End Of <B>FAQ</B> & more\rRULE"},
         "RULE\nEnd Of <B>FAQ</B> & more\nEnd Of &lt;B&gt;FAQ&lt;/B&gt; &amp; more?RULE\n"},
        {"different: what they share, and a rule line of the program's",
         {"End Of The FAQ, part 1", "End Of The FAQ, part 2", "End Of The FAQ"},
         "RULE\nEnd Of The FAQ\n<HR>\n"},
        {"sharing too little", {"End Of A", "End Of B"}, ""},
        {"cut too short by a control byte", {"End Of \x01The FAQ", "End Of \x01The FAQ"}, ""},
    };
    for (const EndOfCase& c : cases) {
        std::string faq = "Text.\n";
        for (const std::string& line : c.end_lines) {
            faq += line + "\n*******\nMore text.\n";
        }
        std::string suggestion = suggested(faq);
        EXPECT_EQ(surveyed(faq).no_preamble.end_lines.count, c.end_lines.size()) << c.what;
        if (c.rule.empty()) {
            EXPECT_EQ(suggestion.find("RULE\n"), std::string::npos) << c.what << "\n" << suggestion;
            EXPECT_NE(suggestion.find("# warning: the digest ends at line 2, before"),
                      std::string::npos)
                << c.what << "\n"
                << suggestion;
        } else {
            EXPECT_NE(suggestion.find("with text: made rule lines, they end nothing.\n" + c.rule),
                      std::string::npos)
                << c.what << "\n"
                << suggestion;
        }
    }
}

TEST(Suggestion, TheFaqNameCannotEndItsComment) {
    FaqSurvey survey = surveyed("Text.\n");
    std::string suggestion = suggest_config("a\nLINK_TOC\rb.txt", survey);
    EXPECT_EQ(
        suggestion.rfind("# digweave configuration suggested for a?LINK_TOC?b.txt (1 line)", 0), 0u)
        << suggestion;
}

}  // namespace
