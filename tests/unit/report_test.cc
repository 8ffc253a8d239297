// The -v report on small FAQs run through the whole conversion: its counts, and which
// warnings each common configuration mistake draws.
#include "cli/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converted.h"

using namespace digweave;

namespace {

// Runs the whole conversion and reports on its statistics, so a test here fails when either the
// counting or the wording changes. The name given to the report is the one that the expected texts
// begin their lines with and use in places such as faq.txt:3.
std::string report_of(const std::string& config_text, const std::string& faq_text) {
    Converted converted = convert(config_text, faq_text);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in functions
    // that return void. A failed run is recorded, and the report is still built and compared.
    EXPECT_EQ(converted.outcome, RunOutcome::Done);
    return verbose_report({"faq.txt"}, converted.stats, converted.settings);
}

// Headers, a preamble that lists two subjects, two messages and the end of the digest.
const std::string DIGEST = "From: a\n\nOne\nTwo\n" + END_LINE + "\nSubject: One\nText.\n" +
                           SEPARATOR + "\nSubject: Two\nEnd Of X\n*******\n";

// A news header that begins a posting.
const std::string NEWS_HEADER = "Newsgroups: n\nSubject: Part 2\nFrom: f\n\nArchive-name: a/2\n\n";

TEST(VerboseReport, EveryBlockOfADigest) {
    // The lines that end a section are not in its count. The header block is 1 line without the
    // empty one after it, and the preamble is "One" and "Two" without its end line. The body's 6
    // are an empty line, "Subject: One", "Text.", the separator, another empty line and "Subject:
    // Two"; "End Of X" is no longer one of them. The whole report is compared, so a warning added
    // to it fails this test too.
    EXPECT_EQ(report_of("INCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\n", DIGEST),
              "faq.txt: USENET header block: 1 line, included\n"
              "faq.txt: answer header block: not looked for\n"
              "faq.txt: preamble: 2 lines, included, ended by its line of 70 hyphens\n"
              "faq.txt: digest body: 6 lines\n"
              "faq.txt: subjects collected: 2\n"
              "faq.txt: table-of-contents lines linked: 2\n"
              "faq.txt: subject lines: 2, without anchor: 0\n"
              "faq.txt: separators: 1\n"
              "faq.txt: end of digest: found\n");
}

TEST(VerboseReport, NothingDeclared) {
    // With an empty configuration the only line of the FAQ is body. What was not looked for is
    // told apart from what was looked for and not found: the end of the digest is sought even
    // here, so it says "not found".
    EXPECT_EQ(report_of("", "a\n"),
              "faq.txt: USENET header block: not looked for\n"
              "faq.txt: answer header block: not looked for\n"
              "faq.txt: preamble: not looked for\n"
              "faq.txt: digest body: 1 line\n"
              "faq.txt: subjects collected: none (that takes LINK_TOC and INCLUDE_PREAMBLE)\n"
              "faq.txt: subject lines and separators: not looked for (that takes USE_DIGEST)\n"
              "faq.txt: end of digest: not found, the body ran to the end\n");
}

struct WarningCase {
    const char* what;
    std::string config;
    std::string faq;
    std::string warning;  // a piece of the one warning expected; empty: none at all
};

TEST(VerboseReport, WarningsForTheCommonMistakes) {
    // The separator does not end the preamble, so after the header block and its empty line all
    // that remains is preamble: "One", the separator, an empty line and "Subject: One", the 4
    // lines that the warning counts.
    const std::string unended = "From: a\n\nOne\n" + SEPARATOR + "\nSubject: One\n";
    // Many mistakes stand next to a near twin that must stay silent, so a change to a condition
    // shows from both sides. PREAMBLE_END is matched by case: "end" does not end the preamble,
    // "END" does. A line with several markup characters counts once, so "#include <stdio.h>" is
    // one of 3. The bytes after the digest are measured against the whole FAQ: 7 of 28 are exactly
    // a quarter and draw nothing, 8 of 29 are more. One byte that is not UTF-8 is enough for the
    // single-byte advice, even beside a valid sequence.
    const WarningCase cases[] = {
        {"a clean digest", "INCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\n",
         DIGEST, ""},
        {"no end line", "INCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\n", unended,
         "the preamble's end line of 70 hyphens never came, so the whole rest of the FAQ "
         "(4 lines) became preamble"},
        {"no end line, preamble left out", "IGNORE_PREAMBLE\n", "a\nb\n", "(2 lines) became"},
        {"a preamble line swallowed", "INCLUDE_USENET_HEADERS\n", "From: a\nWelcome\n",
         "the USENET header block ended at a line without a colon that is not empty, and that "
         "line is lost: \"Welcome\""},
        {"answer headers run into the preamble", "IGNORE_ANSWER_HEADERS\n",
         "Archive-name: a\nIntro\n", "answer header block ended at a line without a colon"},
        {"a long swallowed line is cut", "INCLUDE_USENET_HEADERS\n",
         "From: a\n" + std::string(61, 'x') + "\n", "\"" + std::string(60, 'x') + "...\""},
        {"an empty line ends a block well", "INCLUDE_USENET_HEADERS\n", "From: a\n\nText\n", ""},
        {"LINK_TOC alone", "LINK_TOC\n", "a\n",
         "LINK_TOC without INCLUDE_PREAMBLE: no subject is collected"},
        {"LINK_TOC with the preamble left out", "LINK_TOC\nIGNORE_PREAMBLE\n", "a\n" + END_LINE,
         "LINK_TOC without INCLUDE_PREAMBLE"},
        {"LINK_TOC without USE_DIGEST", "INCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\nLINK_TOC\n",
         DIGEST, "LINK_TOC without USE_DIGEST: the 2 subjects collected get no anchor"},
        {"USE_DIGEST, no subject line", "USE_DIGEST\n", "Text\n" + SEPARATOR + "\nMore\n",
         "USE_DIGEST is set, but no subject line was recognised"},
        {"USE_DIGEST, subject with a TAB", "USE_DIGEST\n", "Subject:\tOne\n",
         "no subject line was recognised"},
        {"PREAMBLE_END that never comes", "INCLUDE_PREAMBLE\nPREAMBLE_END\nEND\n", "a\nend\n",
         "the preamble's end line that begins \"END\" (PREAMBLE_END) never came"},
        {"PREAMBLE_END that comes", "INCLUDE_PREAMBLE\nPREAMBLE_END\nEND\n", "a\nEND\nb\n", ""},
        {"headings that nothing collected", "INCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\n",
         "One\n" + END_LINE + "\nDate: x\nSubject: One\n" + SEPARATOR + "\nDate: y\nSubject: Two\n",
         "the body heads 2 subject lines, but the table of contents got none of them"},
        {"the same, collected from the headings",
         "INCLUDE_PREAMBLE\nLINK_TOC\nTOC_FROM_HEADINGS\nUSE_DIGEST\n",
         "One\n" + END_LINE + "\nDate: x\nSubject: One\n" + SEPARATOR + "\nDate: y\nSubject: Two\n",
         ""},
        {"markup-like text", "", "a < b\n#include <stdio.h>\nplain\nAT&T\n",
         "warning: 3 lines hold \"<\", \">\" or \"&\", which browsers take as markup: "
         "ESCAPE_TEXT shows them as text"},
        {"one line of it", "", "<joe@example.com>\n", "warning: 1 line holds \"<\""},
        {"markup-like text, ESCAPE_TEXT set", "ESCAPE_TEXT\n", "a < b\n", ""},
        {"an \"&\" in a URL only, which the link writes as &amp;", "LINK_URL\n",
         "http://a.b/?x&y\n", ""},
        {"an \"&\" in a URL, not linked", "", "http://a.b/?x&y\n", "1 line holds"},
        {"markup in lines that are replaced or left out",
         "IGNORE_USENET_HEADERS\nINCLUDE_PREAMBLE\nPRE_RULE\n<\n<HR>\nUSE_DIGEST\nRULE\n&\n\n",
         "From: <a>\n\n<pre>\n" + END_LINE + "Subject: s\n& x\n" + SEPARATOR +
             "\nSubject: t\nEnd Of X\n*******\n<not read>\n",
         ""},
        {"markup in every section written",
         "INCLUDE_USENET_HEADERS\nINCLUDE_ANSWER_HEADERS\n"
         "INCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\nINCLUDE_TRAILER\n",
         "From: <a>\n\nArchive-name: a&b\n\n<One>\n" + END_LINE +
             "\nSubject: <One>\nx > y\nEnd Of <X>\n*******\n",
         "6 lines hold"},
        {"UTF-8 text", "", "caf\xc3\xa9\n",
         "the FAQ holds bytes of 128 and above, and the page declares no character set, so "
         "browsers may show them as other characters: CHARSET declares it, with the value "
         "line utf-8 below it"},
        {"Latin-1 text", "", "caf\xc3\xa9, caf\xe9\n",
         "the FAQ holds bytes of 128 and above that are not UTF-8, and the page declares no "
         "character set, so browsers may show them as other characters: CHARSET declares it, "
         "with the value line of the FAQ's single-byte set, such as windows-1252, below it"},
        {"UTF-8 text, CHARSET set", "CHARSET\nutf-8\n", "caf\xc3\xa9\n", ""},
        {"Latin-1 text, CHARSET set", "CHARSET\nwindows-1252\n", "caf\xe9\n", ""},
        {"UTF-8 text, CHARSET empty", "CHARSET\n\n", "caf\xc3\xa9\n", "value line utf-8"},
        {"in a header block left out", "IGNORE_USENET_HEADERS\n", "From: caf\xe9\n\ntext\n",
         "not UTF-8"},
        {"in the end of the digest", "", "End Of caf\xc3\xa9\n*******\n", "value line utf-8"},
        {"behind the end of the digest, which only the contents pre-pass reads",
         "INCLUDE_PREAMBLE\nLINK_TOC\n", END_LINE + "End Of X\n*******\ncaf\xe9\n", ""},
        // 21 bytes up to the end of the digest, then 7 (a quarter) or 8 (more).
        {"a quarter of the FAQ after the end of the digest", "", "abc\nEnd Of X\n*******\n123456\n",
         ""},
        {"more than a quarter after it", "", "abc\nEnd Of X\n*******\n1234567\n",
         "warning: the digest ended at its \"End Of\" line faq.txt:2, with 8 of the FAQ's 29 "
         "bytes after it, which the page leaves out; if they are further postings, "
         "JOINED_POSTINGS reads each part"},
        {"the same, read as postings", "JOINED_POSTINGS\n", "abc\nEnd Of X\n*******\n1234567\n",
         ""},
        {"a news header in the body", "", "text\n\n" + NEWS_HEADER + "more\n",
         "warning: a news header stands in the body at faq.txt:3 \"Part 2\", and the page shows "
         "it as text; if it begins a posting, JOINED_POSTINGS reads each part"},
        {"two of them", "", "text\n\n" + NEWS_HEADER + "more\n\n" + NEWS_HEADER,
         "warning: 2 news headers stand in the body, the first at faq.txt:3 \"Part 2\", and the "
         "page shows them as text; if each begins a posting, JOINED_POSTINGS reads each part"},
        {"the same, read as postings", "JOINED_POSTINGS\n", "text\n\n" + NEWS_HEADER + "more\n",
         ""},
        {"a news header that begins the FAQ", "", NEWS_HEADER + "text\n", ""},
        {"a quoted article, which has no Newsgroups:", "",
         "text\n\nFrom: a\nSubject: b\nDate: c\n\nArchive-name: x\n", ""},
    };
    for (const WarningCase& c : cases) {
        std::string report = report_of(c.config, c.faq);
        // Warnings are found by this prefix, so each must begin with it, and no other line of the
        // report may contain it.
        std::size_t first = report.find("warning: ");
        if (c.warning.empty()) {
            EXPECT_EQ(first, std::string::npos) << c.what << "\n" << report;
            continue;
        }
        EXPECT_NE(report.find(c.warning), std::string::npos) << c.what << "\n" << report;
        // The search goes on one byte behind the first warning, so that it does not find the same
        // one again. If there was none, first is npos and first + 1 wraps to 0: this check then
        // passes, and the one above has to fail.
        EXPECT_EQ(report.find("warning: ", first + 1), std::string::npos)
            << c.what << ": one warning only\n"
            << report;
    }
}

// With JOINED_POSTINGS, the ends of the digest and each posting, by file and line: here a
// FAQ of three files, the second of them two postings, the third empty.
TEST(VerboseReport, ListsThePostingsByFileAndLine) {
    // The second file's first posting takes 8 lines, its last one empty, so the news header after
    // it begins at part2.txt:9. That empty line is needed, as a posting inside a file can begin
    // only after one. The first file has no header and is still a posting, and so is the empty
    // third: 1 + 2 + 1 make the 4 expected.
    const std::vector<std::string> files = {
        "Intro\nEnd Of part 1\n*******\n\n",
        "Newsgroups: n\nSubject: One\nFrom: f\n\nArchive-name: a/1\n\ntext\n\n" + NEWS_HEADER +
            "more\n",
        ""};
    Converted converted = convert_files("", files);
    // ASSERT stops the test here, since the statistics of a run that did not finish are not worth
    // comparing.
    ASSERT_EQ(converted.outcome, RunOutcome::Done);
    std::string report =
        verbose_report(file_names(files.size()), converted.stats, converted.settings);
    std::size_t end = report.find("faq.txt: end of digest: ");
    // substr throws when its start is npos, so a report without this line has to end the test
    // first.
    ASSERT_NE(end, std::string::npos) << report;
    // Compared from here to the report's end, so nothing may follow the list of postings, a
    // warning included. Only the first file holds an "End Of" line, hence 1 of 4; its 2 trailer
    // lines are the asterisks and the empty line below them.
    EXPECT_EQ(report.substr(end),
              "faq.txt: end of digest: found in 1 of 4 postings, 2 trailer lines after the "
              "\"End Of\" line\n"
              "faq.txt: postings: 4\n"
              "faq.txt: posting 1: faq.txt:1, without Subject:\n"
              "faq.txt: posting 2: part2.txt:1 \"One\"\n"
              "faq.txt: posting 3: part2.txt:9 \"Part 2\"\n"
              "faq.txt: posting 4: part3.txt, an empty file\n");

    // Two files without an "End Of" line make two postings, and the wording changes from "the body
    // ran to the end" to one that speaks of each posting.
    Converted unended = convert_files("", {"a\n", "b\n"});
    std::string plain = verbose_report(file_names(2), unended.stats, unended.settings);
    // The text sought spans a line end, so it also fixes that the number of postings comes
    // directly after the end of the digest.
    EXPECT_NE(plain.find("faq.txt: end of digest: not found, each body ran to the end of its "
                         "posting\nfaq.txt: postings: 2\n"),
              std::string::npos)
        << plain;
}

}  // namespace
