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

// The survey is used after the reader is gone, and in some calls after the FAQ's text is gone too,
// so a FaqSurvey has to own the lines it keeps.
FaqSurvey surveyed(const std::string& faq) {
    LineReader reader;
    open_memory_reader(reader, faq);
    return survey_faq(reader);
}

// Leaves out the heading form and the table argument of suggest_config, so the tests that use it
// see its defaults; only the last test passes them.
std::string suggested(const std::string& faq) {
    return suggest_config("faq.txt", surveyed(faq));
}

// `count` lines, each `line` with its number and `after` it.
std::string numbered_lines(std::size_t count, const std::string& line,
                           const std::string& after = "") {
    std::string text;
    // Numbers run from 0, so the last of `count` lines carries count - 1. The tests of bounds rely
    // on this to name the first line that is not kept.
    for (std::size_t i = 0; i < count; ++i) {
        text += line;
        text += std::to_string(i);
        text += after;
        text += "\n";
    }
    return text;
}

// A piece of a FAQ's text, the use it is copied for and the bytes expected. `as` decides both how
// a byte below 32 is treated and whether markup is written as entities.
struct CopyCase {
    const char* what;
    std::string text;
    CopyAs as;
    std::string expected;
};

TEST(CopiedFromFaq, EachKind) {
    // Built by count, since a NUL inside a literal would end the text when the literal is turned
    // into a std::string.
    const std::string nul(1, '\0');
    // Text and Html put one "?" for each byte below 32, tabs included, so that copied text can't
    // start a line of its own in the configuration. A marker is cut there instead: a "?" would no
    // longer equal the FAQ's own bytes, while the part before the byte still does. The literal
    // with \x01 is written in two pieces because the E of "End" would otherwise be read as a
    // further hex digit.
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

// The bounds are given as lines, then bytes. `kept` must be the beginning of `offered`, since
// nothing is kept after the first refusal.
struct KeepCase {
    const char* what;
    LineBounds bounds;
    std::vector<std::string> offered;
    std::vector<std::string> kept;
};

// With room for 4 bytes, "ab" is kept and "xyz" refused, as it would make 5. "c" would still fit,
// but is refused too: the kept lines are then an unbroken run from the first line, with no gap
// that a reader of them could not see.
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
        // count goes on rising for refused lines, so it can exceed kept_count; the difference is
        // what the bounds cut.
        EXPECT_EQ(lines.count, c.offered.size()) << c.what;
        std::vector<std::string> kept;
        // The limit here has to be kept_count, not count, because refused lines have no text to
        // read.
        for (std::size_t i = 0; i < kept_count(lines); ++i) {
            kept.emplace_back(kept_line(lines, i));
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        clear_lines(lines);
        // Clearing must also lift an earlier refusal, or this line would be turned away as well.
        // Only the first byte is offered, since one case opens with a line of 5 bytes under a
        // bound of 4.
        EXPECT_TRUE(keep_line(lines, c.offered.front().substr(0, 1))) << c.what << ": cleared";
    }
}

// region_start is a line number counted from 1: the first line that belongs to neither header
// block.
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
        // Compared as two truth values, so the sentence has to be there when either flag is set
        // and must be absent when neither is.
        EXPECT_EQ(says_so, c.usenet_too_long || c.answer_too_long) << c.what << "\n" << suggestion;
    }
}

// A contents list of `contents` lines ended by 70 hyphens, then `headings` messages; the n-th
// contents line and the n-th heading name subject n.
std::string digest(std::size_t contents, std::size_t headings) {
    // The full stop closes the number, so that "Question 1." is not found inside "Question 10.";
    // without it one contents line could seem to name several headings.
    return numbered_lines(contents, "Question ", ".") + END_LINE +
           numbered_lines(headings, SEPARATOR + "Subject: Question ", ".");
}

// The bounds are taken from the survey's own constants, so the cases stay one past the limit when
// a limit changes.
TEST(Survey, PastTheBoundsTheContentsListIsJudgedOnWhatWasKept) {
    const std::size_t lines = CONTENTS_BOUNDS.lines;
    const std::size_t headings = HEADING_BOUNDS.lines;
    // Two things at once: the number of headings kept, as the comment prints it, and the number in
    // the name of the first heading not kept, because the names count from 0.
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
    // The last case has a single contents line that names only the heading behind the bound. Since
    // the survey did not keep that heading, no line counts as naming one and LINK_TOC is not
    // suggested, but the comment must say that the list was judged on a part.
    for (const Case& c : cases) {
        std::string suggestion = suggested(c.faq);
        if (c.judged.empty()) {
            EXPECT_EQ(suggestion.find("was judged on"), std::string::npos) << c.what;
        } else {
            EXPECT_NE(suggestion.find(c.judged), std::string::npos) << c.what << "\n" << suggestion;
        }
        if (c.named.empty()) {
            // The line end is part of the search, so that it looks for the keyword as it ends a
            // line and not for a mention within a sentence.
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

// An empty rule stands for a FAQ whose end lines give no usable marker; such a case must bring a
// warning instead.
struct EndOfCase {
    const char* what;
    std::vector<std::string> end_lines;  // each followed by stars and a line of text
    std::string rule;                    // the RULE and its two values, or "" for none
};

TEST(Suggestion, RuleFromTheEndOfLines) {
    // RULE is followed by the marker, then by the line to write for it. Alike end lines give their
    // own text for both, the marker cut at a control byte and with raw markup, the written line
    // with entities and "?". Different ones give their common beginning, here "End Of The FAQ",
    // and <HR>. Where they share no more than "End Of ", or a control byte leaves no more than
    // that, there is no rule.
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
            // The stars make each line an end of the digest, and the text after them makes that
            // end come too early, which is what calls for a rule.
            faq += line + "\n*******\nMore text.\n";
        }
        std::string suggestion = suggested(faq);
        // The FAQ holds no line of 70 hyphens, so the end lines are looked up in the part of the
        // survey that takes the FAQ as having no preamble.
        EXPECT_EQ(surveyed(faq).no_preamble.end_lines.count, c.end_lines.size()) << c.what;
        if (c.rule.empty()) {
            EXPECT_EQ(suggestion.find("RULE\n"), std::string::npos) << c.what << "\n" << suggestion;
            EXPECT_NE(suggestion.find("# warning: the digest ends at line 2, before"),
                      std::string::npos)
                << c.what << "\n"
                << suggestion;
        } else {
            // Sentence and rule are searched as one piece, so the keyword and its two values must
            // follow directly below the comment that explains them.
            EXPECT_NE(suggestion.find("with text: made rule lines, they end nothing.\n" + c.rule),
                      std::string::npos)
                << c.what << "\n"
                << suggestion;
        }
    }
}

TEST(Suggestion, TheFaqNameCannotEndItsComment) {
    FaqSurvey survey = surveyed("Text.\n");
    // The name holds an LF and a CR. Copied as they are, they would end the comment, and LINK_TOC
    // would stand on a line of its own as a setting.
    std::string suggestion = suggest_config("a\nLINK_TOC\rb.txt", survey);
    // rfind with position 0 can match only at the very start, so this also checks that the comment
    // is the first line of the suggestion.
    EXPECT_EQ(
        suggestion.rfind("# digweave configuration suggested for a?LINK_TOC?b.txt (1 line)", 0), 0u)
        << suggestion;
}

// Posting `n` of a FAQ of postings joined: a news header, an answer block and `body`; then the
// empty line that the next posting must follow.
std::string posting(std::size_t n, const std::string& body = "Text.\n") {
    std::string part = std::to_string(n);
    // With the default body this makes 8 lines: three of news header, an empty one, the
    // Archive-name: line, an empty one, "Text." and the closing empty one. The tests derive their
    // line numbers from this, so a line added here shifts them all.
    return "Newsgroups: comp.example\nSubject: Part " + part +
           "\nFrom: keeper@example.org\n\nArchive-name: example/part" + part + "\n\n" + body + "\n";
}

std::string postings(std::size_t count, const std::string& body = "Text.\n") {
    std::string faq;
    for (std::size_t n = 1; n <= count; ++n) {
        faq += posting(n, body);
    }
    return faq;
}

TEST(Survey, CountsThePostingsByTheRuleOfJoinedPostings) {
    // Each posting() is 8 lines long.
    const std::string digest_message =
        "Text.\n\nDate: 1 Jan 1994\nFrom: someone@example.org\nSubject: A question\n\nText.\n";
    // Has the look of a second news header after an empty line, but no Archive-name: block follows
    // it, so it must not be taken for a joined posting.
    const std::string quoted_article =
        "Text.\n\nNewsgroups: comp.other\nFrom: someone@example.org\nSubject: Re: it\n\nText.\n";
    struct Case {
        const char* what;
        std::string faq;
        std::size_t count;
        std::vector<std::size_t> starts;
    } const cases[] = {
        {"no line", "", 0, {}},
        {"one posting", posting(1), 1, {1}},
        {"two", postings(2), 2, {1, 9}},
        {"an mbox line begins the second",
         posting(1) + "From keeper Sat Nov 26 1994\n" + posting(2),
         2,
         {1, 9}},
        {"an Archive-name: block where the posting holds one",
         posting(1) + "Archive-name: example/part2\nLast-modified: 1994\n\nText.\n",
         2,
         {1, 9}},
        {"a digest message's Date:, From: and Subject: lines", posting(1, digest_message), 1, {1}},
        {"a quoted article without Archive-name:", posting(1, quoted_article), 1, {1}},
        {"past the lines kept, the rest are counted",
         postings(POSTING_STARTS_KEPT + 2),
         POSTING_STARTS_KEPT + 2,
         {1, 9, 17, 25, 33}},
    };
    for (const Case& c : cases) {
        FaqSurvey survey = surveyed(c.faq);
        EXPECT_EQ(survey.postings.count, c.count) << c.what;
        EXPECT_EQ(survey.postings.starts, c.starts) << c.what;
    }
}

TEST(Survey, FoldedLinesOfTheNewsHeader) {
    struct Case {
        const char* what;
        std::string faq;
        std::size_t usenet_lines;
        std::size_t folded;
        std::size_t answer_lines;
        std::size_t region_start;
    } const cases[] = {
        {"a tab", "Subject: a\n\tb\nFrom: c\n\nText.\n", 3, 1, 0, 5},
        {"blanks, several in a row, at the block's end", "Subject: a\n  b\n c\n\nText.\n", 3, 2, 0,
         5},
        // A line of blanks is no folded line, and ends the block without being empty.
        {"a line of blanks", "Subject: a\n  \n\nText.\n", 0, 0, 0, 1},
        {"no line before it in the block", "  a\nSubject: b\n\nText.\n", 0, 0, 0, 1},
        {"an indented list after the news header is no header block's",
         "Subject: a\n\nContents:\n  1. b\n\nText.\n", 1, 0, 0, 3},
    };
    for (const Case& c : cases) {
        FaqSurvey survey = surveyed(c.faq);
        EXPECT_EQ(survey.usenet.lines, c.usenet_lines) << c.what;
        EXPECT_EQ(survey.usenet.folded, c.folded) << c.what;
        EXPECT_EQ(survey.answer.lines, c.answer_lines) << c.what;
        EXPECT_EQ(survey.region_start, c.region_start) << c.what;
    }
    // The comment counts the folded line among the 3 and names it apart, and the keyword has to
    // follow on the very next line.
    EXPECT_NE(suggested("Subject: a\n\tb\nFrom: c\n\nText.\n")
                  .find("# The first 3 lines hold a \":\" each or go on with the line before (1 "
                        "folded line), ended by a blank line: a USENET header block.\n"
                        "INCLUDE_USENET_HEADERS\n"),
              std::string::npos);
}

// A digest of one message, `subject`, ended by `end` and its stars, and `after` them.
std::string ended_digest(const std::string& subject, const std::string& end,
                         const std::string& after = "") {
    return SEPARATOR + "\nSubject: " + subject + "\n\nAn answer.\n" + SEPARATOR + "\n" + end +
           "\n*******\n" + after;
}

TEST(Suggestion, JoinedPostings) {
    // Text that holds no subject line, so it may go into a trailer without the loss of a heading.
    const std::string signature = "-- \nThe keeper\n";
    // Puts a subject line behind an end line within the same posting. It is headed only if the end
    // line is made a rule line.
    const std::string heading_after = "\nSubject: Another question\n\nIts answer.\n";
    // The cases cover three outcomes. If nothing is headed after the end lines, they end their
    // postings and INCLUDE_TRAILER is suggested. If a heading follows and the end lines share
    // enough, as in "End of the FAQ, part ", a RULE keeps it and 3 subjects are headed. If they
    // share too little, as "End of A" and "End of B" do, a warning says that the trailer holds the
    // subject line as text, and only 2 are headed.
    struct Case {
        const char* what;
        std::string faq;
        std::vector<std::string> present;  // in the suggestion, in this order
        std::vector<std::string> absent;
    } const cases[] = {
        {"one posting", posting(1), {}, {"JOINED_POSTINGS"}},
        {"two",
         postings(2),
         {"# The FAQ joins 2 postings, beginning at lines 1 and 9: each is read in its turn, "
          "with its own header blocks, preamble, body and trailer.\nJOINED_POSTINGS\n"},
         {}},
        {"three", postings(3), {"beginning at lines 1, 9 and 17: "}, {}},
        {"more than the lines kept",
         postings(7),
         {"# The FAQ joins 7 postings, beginning at lines 1, 9, 17, 25, 33 and 2 more: "},
         {}},
        // The header blocks of the second posting and its Subject: are no body lines.
        {"each posting's digest ends at its End Of line, a signature after it",
         posting(1, ended_digest("Q1", "End of part 1", signature)) +
             posting(2, ended_digest("Q2", "End of part 2", signature)),
         {"JOINED_POSTINGS\n", "subject lines that the body heads: 2.\n",
          "# 2 \"End Of\" lines with their stars (the first at line 14) end their postings' "
          "bodies: each, with the lines after it up to the next posting, is its posting's "
          "trailer.\nINCLUDE_TRAILER\n"},
         {"RULE\n", "warning"}},
        {"one of them ends a digest",
         posting(1, ended_digest("Q1", "End of part 1", signature)) + posting(2),
         {"# 1 \"End Of\" line with its stars (at line 14) ends its posting's body: it, with "
          "the lines after it up to the next posting, is its posting's trailer.\n"
          "INCLUDE_TRAILER\n"},
         {"RULE\n"}},
        {"a heading after an end, in its posting: a rule keeps it a heading",
         posting(1, ended_digest("Q1", "End of the FAQ, part 1", heading_after)) +
             posting(2, ended_digest("Q2", "End of the FAQ, part 2")),
         {"subject lines that the body heads: 3.\n",
          "# 2 \"End Of\" lines with their stars would end their postings' bodies before 1 "
          "subject line: made rule lines, they end nothing.\nRULE\nEnd of the FAQ, part \n<HR>\n"},
         {"INCLUDE_TRAILER"}},
        {"a heading after an end, and too short a marker: the trailer keeps its line",
         posting(1, ended_digest("Q1", "End of A", heading_after)) +
             posting(2, ended_digest("Q2", "End of B")),
         {"subject lines that the body heads: 2.\n",
          "# warning: 1 subject line stands after them in their postings: the trailer holds "
          "them as text, not as headings.\nINCLUDE_TRAILER\n"},
         {"RULE\n"}},
    };
    for (const Case& c : cases) {
        std::string suggestion = suggested(c.faq);
        std::size_t at = 0;
        for (const std::string& text : c.present) {
            // Each search begins behind the text found before, which is what makes the order in
            // `present` count.
            at = suggestion.find(text, at);
            EXPECT_NE(at, std::string::npos) << c.what << ": " << text << "\n" << suggestion;
            // After a text that is not found the search starts again from the top; from npos each
            // later text would fail as well and hide which one is really absent.
            at = at == std::string::npos ? 0 : at + text.size();
        }
        // These are looked for in the whole suggestion, comments included, so a mere mention of
        // "warning" or JOINED_POSTINGS would fail the case too.
        for (const std::string& text : c.absent) {
            EXPECT_EQ(suggestion.find(text), std::string::npos) << c.what << ": " << text << "\n"
                                                                << suggestion;
        }
    }
}

}  // namespace

// The form of the headings: the one whose headings the contents lines name most; where none
// names any, the one that heads most lines, less its near misses; the earlier on a tie.
TEST(Suggestion, ChoosesTheHeadingForm) {
    using F = HeadingForm;
    struct Case {
        const char* what;
        // The three numbers are the lines headed, the near misses and the contents lines that name
        // a heading. Names decide first: 24 beats 2 even though that form heads 30 lines against
        // 25. Without names 12 headed less 4 near misses is 8 and loses to 10. At 109 names each
        // the earlier form wins, although a later one heads 81 lines against 76.
        std::vector<HeadingTrial> trials;
        HeadingForm expected;
    } const cases[] = {
        {"no trial", {}, F::Digest},
        {"a digest that heads all",
         {{F::Digest, 20, 0, 0},
          {F::SubjectLines, 20, 0, 0},
          {F::AfterSeparator, 20, 0, 0},
          {F::Numbered, 3, 1, 0}},
         F::Digest},
        {"numbered headings after separators, no contents list",
         {{F::Digest, 1, 0, 0},
          {F::SubjectLines, 5, 0, 0},
          {F::AfterSeparator, 39, 0, 0},
          {F::Numbered, 39, 0, 0}},
         F::AfterSeparator},
        {"near misses weigh against a form",
         {{F::Digest, 0, 0, 0},
          {F::SubjectLines, 0, 0, 0},
          {F::AfterSeparator, 10, 0, 0},
          {F::Numbered, 12, 4, 0}},
         F::AfterSeparator},
        {"contents lines name the numbered headings",
         {{F::Digest, 0, 0, 0},
          {F::SubjectLines, 0, 0, 0},
          {F::AfterSeparator, 30, 0, 2},
          {F::Numbered, 25, 9, 24}},
         F::Numbered},
        {"named alike: the digest's, though another heads more",
         {{F::Digest, 76, 0, 109},
          {F::SubjectLines, 76, 0, 109},
          {F::AfterSeparator, 69, 0, 98},
          {F::Numbered, 81, 1, 109}},
         F::Digest},
        {"Subject: lines without separators",
         {{F::Digest, 125, 0, 0},
          {F::SubjectLines, 126, 0, 0},
          {F::AfterSeparator, 124, 0, 0},
          {F::Numbered, 25, 0, 0}},
         F::SubjectLines},
    };
    for (const Case& c : cases) {
        // The chosen trial comes back whole, so its form is compared here; for an empty list the
        // result still has to be a usable one, with the digest form.
        EXPECT_EQ(chosen_heading_form(c.trials).form, c.expected) << c.what;
    }
}

TEST(Suggestion, TheHeadingFormAndItsTable) {
    // Two numbered contents lines, the preamble's end line and two numbered headings, with no
    // "Subject:" line, so the digest form heads nothing.
    const std::string faq = "Contents\n\n1. Alpha\n2. Beta\n\n" + std::string(70, '-') +
                            "\n\n1. Alpha\n\nText.\n\n2. Beta\n\nMore text.\n";
    FaqSurvey survey = surveyed(faq);
    std::string digest = suggest_config("faq.txt", survey);
    // Without a trial passed in, the form is the digest's, and that one is never written out:
    // HEADINGS must not appear, even though this FAQ has no subject lines.
    EXPECT_EQ(digest.find("HEADINGS"), std::string::npos) << digest;

    // The figures are given by hand and not measured, so the comment must repeat the 2 headed and
    // the 1 passed over as they are; the 0 for subject lines comes from the survey. The same
    // survey serves all three suggestions.
    std::string numbered = suggest_config("faq.txt", survey, {HeadingForm::Numbered, 2, 1, 2});
    for (const char* text :
         {"# HEADINGS numbered heads 2 lines of the body (passing over 1 that begin with a "
          "section number), where \"Subject: \" lines after separators head 0.\nHEADINGS\n"
          "numbered\nUSE_DIGEST\nDIGEST_SUBJECT_HTML\n",
          "a table of contents made of the headings.\nLINK_TOC\nTOC_FROM_HEADINGS\n"}) {
        EXPECT_NE(numbered.find(text), std::string::npos) << text << "\n" << numbered;
    }
    // A trial's configuration: no table of its own, so that its memory stays flat.
    std::string trial = suggest_config("faq.txt", survey, {HeadingForm::Numbered, 2, 1, 2}, false);
    // Searched without a line end, so not even a comment may mention the keyword when the last
    // argument turns the table off.
    EXPECT_EQ(trial.find("LINK_TOC"), std::string::npos) << trial;
    // The form's lines are added behind the configuration that is passed in, which therefore has
    // to end with a line end. The last argument decides whether the two lines for the table
    // follow.
    EXPECT_EQ(heading_trial_config("X\n", HeadingForm::Numbered, false),
              "X\nUSE_DIGEST\nHEADINGS\nnumbered\n");
    // The digest form adds no HEADINGS line, being the one that holds when none is given; only
    // USE_DIGEST and the table's lines appear.
    EXPECT_EQ(heading_trial_config("X\n", HeadingForm::Digest, true),
              "X\nUSE_DIGEST\nLINK_TOC\nTOC_FROM_HEADINGS\n");
}
