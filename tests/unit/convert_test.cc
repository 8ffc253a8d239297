// The whole conversion, with the FAQ read a few bytes at a time: the passes look at most
// lines where they lie in the read buffer and copy only the others, so a line that the end
// of a buffer cuts must give the page and the counts it gives in one piece.
#include "convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../fuzz/link_nesting.h"
#include "../fuzz/page_tags.h"
#include "converted.h"

using namespace digweave;

namespace {

// Ends with a line end, so that a case can append further keywords, and leaves ESCAPE_TEXT out, so
// that the tests can run the same configuration with and without it.
const std::string EVERYTHING =
    "INCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\nLINK_MAILTO\nLINK_URL\n"
    "INCLUDE_TRAILER\nBULLET\n*\n<LI>\nRULE\n=====\n<HR>\nBODY_HTML\n<DIV>\n</DIV>\n";

// Takes the conversion at the usual read size as the reference and repeats it with nine smaller
// reads, comparing the page and the counts. The reference itself must end as Done, since two runs
// that fail alike would prove nothing.
void expect_same_at_every_read_size(const std::string& config, const std::string& faq,
                                    const std::string& what) {
    Converted whole = convert(config, faq, READ_CHUNK);
    ASSERT_EQ(whole.outcome, RunOutcome::Done) << what;
    // Without a report to make, the counts that look at every byte are skipped, and the
    // page is the same.
    Converted unreported = convert(config, faq, READ_CHUNK, false);
    EXPECT_EQ(unreported.page, whole.page) << what << ": without byte counts";
    // The flag stays false even for a FAQ with bytes above ASCII, because the counting that would
    // set it is switched off.
    EXPECT_FALSE(unreported.stats.high_bytes.seen) << what;
    // With one byte per read, every line end and every multi-byte character is cut; the larger
    // sizes move the cuts to other places and let some lines lie whole in the buffer.
    for (std::size_t read_bytes : {1, 2, 3, 5, 8, 13, 40, 100, 1000}) {
        Converted cut = convert(config, faq, read_bytes);
        std::string where = what + ": read " + std::to_string(read_bytes) + " bytes at a time";
        // A different outcome or page ends this function at the first read size that shows it. The
        // counts below are checked without stopping, so one run reports all that differ.
        ASSERT_EQ(cut.outcome, whole.outcome) << where;
        ASSERT_EQ(cut.page, whole.page) << where;
        EXPECT_EQ(cut.stats.body_lines, whole.stats.body_lines) << where;
        EXPECT_EQ(cut.stats.subjects_collected, whole.stats.subjects_collected) << where;
        EXPECT_EQ(cut.stats.preamble_lines_linked, whole.stats.preamble_lines_linked) << where;
        EXPECT_EQ(cut.stats.subject_lines, whole.stats.subject_lines) << where;
        EXPECT_EQ(cut.stats.subjects_without_anchor, whole.stats.subjects_without_anchor) << where;
        EXPECT_EQ(cut.stats.separators, whole.stats.separators) << where;
        EXPECT_EQ(cut.stats.end_of_digest_found, whole.stats.end_of_digest_found) << where;
        EXPECT_EQ(cut.stats.markup_lines, whole.stats.markup_lines) << where;
        EXPECT_EQ(cut.stats.high_bytes.seen, whole.stats.high_bytes.seen) << where;
        EXPECT_EQ(cut.stats.high_bytes.utf8, whole.stats.high_bytes.utf8) << where;
    }
}

struct Case {
    const char* what;
    std::string config;
    std::string faq;
};

// Splits at LF and leaves the LF out. Text after the last LF is dropped, so a page "a\nb" gives
// only "a"; a CR stays part of its line.
std::vector<std::string> lines_of(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end = page.find('\n'); end != std::string::npos;
         end = page.find('\n', begin)) {
        lines.push_back(page.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

std::size_t count_of_angle_brackets(const std::string& line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), '<') +
                                    std::count(line.begin(), line.end(), '>'));
}

// ESCAPE_TEXT changes the lines that the count of lines with markup names, each by
// entities in place of angle brackets or ampersands, and no other line.
void expect_escape_text_changes_counted_lines(const std::string& config, const std::string& faq,
                                              const std::string& what) {
    // The same FAQ is converted with and without ESCAPE_TEXT. The keyword goes in front as a line
    // of its own, where no earlier keyword can claim it as a value.
    Converted plain = convert(config, faq);
    Converted escaped = convert("ESCAPE_TEXT\n" + config, faq);
    ASSERT_EQ(plain.outcome, RunOutcome::Done) << what;
    ASSERT_EQ(escaped.outcome, RunOutcome::Done) << what;
    // The count is of lines that hold markup in the FAQ, so it must not depend on whether that
    // markup is then escaped.
    EXPECT_EQ(escaped.stats.markup_lines, plain.stats.markup_lines) << what;
    std::vector<std::string> plain_lines = lines_of(plain.page);
    std::vector<std::string> escaped_lines = lines_of(escaped.page);
    // The loop below pairs lines by index, which only works if escaping neither adds nor removes a
    // line.
    ASSERT_EQ(escaped_lines.size(), plain_lines.size()) << what;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < plain_lines.size(); ++i) {
        if (escaped_lines[i] != plain_lines[i]) {
            ++changed;
            // An entity is longer than the character it stands for, so a changed line must grow.
            // Its angle brackets may only become fewer or stay as many: a line where just an
            // ampersand was replaced keeps those it has, such as the ones of a link's tags.
            EXPECT_GT(escaped_lines[i].size(), plain_lines[i].size()) << what << ", line " << i;
            EXPECT_LE(count_of_angle_brackets(escaped_lines[i]),
                      count_of_angle_brackets(plain_lines[i]))
                << what << ", line " << i;
        }
    }
    // Together with the checks in the loop, this ties the count to the page: a counted line left
    // unchanged, or a changed line left uncounted, makes the two numbers differ.
    EXPECT_EQ(changed, plain.stats.markup_lines) << what;

    // The configuration's own HTML reaches the page as markup, so its angle brackets are taken out
    // first. A stray one in the body then comes from FAQ text that was not escaped.
    Converted bare = convert("ESCAPE_TEXT\n" + digweave_check::without_angle_brackets(config), faq);
    EXPECT_FALSE(digweave_check::has_stray_angle_bracket(digweave_check::page_body(bare.page)))
        << what << "\n"
        << bare.page;
    // An npos result means that no link was found inside another, which could happen where an
    // address, a URL and a subject share a line.
    EXPECT_EQ(digweave_check::nested_link_at(digweave_check::page_body(bare.page)),
              std::string_view::npos)
        << what << "\n"
        << bare.page;
}

TEST(Convert, SamePageWhereverTheReadBufferEnds) {
    // Header block and preamble, so that the body begins after them; the preamble names the
    // subjects that the cases use.
    const std::string head = "Subject: s\n\nContents\nOne\nTwo\nkept and b\n" + END_LINE;
    // Two subjects that the preamble names and a third, "One again", that it does not. In between
    // lie an address, a URL, a bullet line and a rule line, so the keywords of EVERYTHING find
    // work to do. The text ends in a line end so that cases can append their own ending.
    const std::string digest = head +
                               "\nSubject: One\n\nmail a@b.example, see http://x.example/y.\n"
                               "* a bullet\n=====\n" +
                               SEPARATOR + "\nSubject: Two\n\ntext\n" + SEPARATOR +
                               "\nSubject: One again\n";
    // The cases place state changes next to each other: separators followed by subjects, blank
    // lines or more separators, End Of lines with and without their stars, and headers with folded
    // lines. The lines of 20000 bytes need at least 20 reads even at the largest cut size of 1000,
    // so they must be put together from many pieces.
    const std::vector<Case> cases = {
        {"a digest to its end", EVERYTHING, digest + "End Of Digest\n*******\nafter the end\n"},
        {"End Of lines that end nothing, and the last one", EVERYTHING,
         digest + "End Of One\nEnd Of Two\ntext\nEnd Of Three\n"},
        {"End Of, then the stars after more End Of lines", EVERYTHING,
         digest + "End Of One\nEnd of Two\n*******\nnot read\n"},
        {"a separator followed at once by its subject, which is headed", EVERYTHING,
         head + "x\n" + SEPARATOR + "Subject: One\ntext\n" + SEPARATOR + "\nSubject: Two\n"},
        {"blank lines of blanks and tabs after separators", EVERYTHING,
         head + "x\n" + SEPARATOR + " \t\nSubject: One\n" + SEPARATOR + "\t\nSubject: Two\n"},
        {"subjects from the headings, an RFC 1153 digest", EVERYTHING + "TOC_FROM_HEADINGS\n",
         head + "\nDate: x\nFrom: y\nSubject: One\n" + SEPARATOR + "\nDate: x\nSubject: Two\n" +
             SEPARATOR + "Subject: kept and b\nEnd Of\n"},
        {"the preamble ended by its first separator", EVERYTHING + "PREAMBLE_END\n-----\n",
         "Subject: s\n\nOne\nTwo\n" + SEPARATOR + "\nSubject: One\n" + SEPARATOR +
             "\nSubject: Two\n"},
        {"no subject lines: a subject stays due", EVERYTHING,
         head + "a\n" + SEPARATOR + "\n" + SEPARATOR + "b\n" + SEPARATOR + SEPARATOR + "c\n"},
        {"a separator as the last line", EVERYTHING, head + "Subject: s\ntext\n" + SEPARATOR},
        {"CR LF lines, a lone CR, a last line without its end and a Ctrl-Z", EVERYTHING,
         head + "Subject: a\r\ntext a@b.c\r\n" + SEPARATOR +
             "\r\nSubject: b\r\nlone\rCR\nlast\x1a"},
        {"long lines", EVERYTHING,
         head + "Subject: a\n" + std::string(300, 'x') + " a@b.example " + std::string(300, 'y') +
             "\n" + SEPARATOR + "\nSubject: b\n" + std::string(20000, 'z') + "\nshort\n"},
        {"rule lines that begin like separators", "USE_DIGEST\nRULE\n-----\n<HR>\n",
         "Subject: a\n" + SEPARATOR + "\nSubject: b\n----- c\n"},
        {"an empty rule marker: every body line is a rule line", "USE_DIGEST\nRULE\n\n<HR>\n",
         "Subject: a\n" + SEPARATOR + "\nb\n"},
        {"without USE_DIGEST", "LINK_URL\n", "Subject: a\n" + SEPARATOR + "http://a.b\n"},
        {"an empty body", EVERYTHING, "Subject: s\n\n" + END_LINE},
        {"a preamble of rule, bullet, linked and long lines, CR LF among them",
         EVERYTHING + "PRE_BULLET\n-\n<LI>\nPRE_RULE\n####\n<HR>\n",
         "Subject: s\n\nContents\r\n- One\n####\nTwo, see http://a.example/\r\n" +
             std::string(20000, 'p') + " One\nmail a@b.example\n" + END_LINE + "\nSubject: One\n" +
             SEPARATOR + "\nSubject: Two\n"},
        {"the preamble's end line right after the headers", EVERYTHING,
         "Subject: s\n\n" + END_LINE + "\nSubject: One\n"},
        {"UTF-8 of two, three and four bytes, and a Latin-1 byte behind the end of the digest",
         EVERYTHING,
         head + "Subject: caf\xc3\xa9\n\xe2\x80\x94 \xf0\x9f\x98\x80\nEnd Of X\n*******\n\xe9\n"},
        {"a Latin-1 byte after UTF-8", EVERYTHING, head + "Subject: caf\xc3\xa9\ntext\ncaf\xe9\n"},
        {"message identifier headers, their folded lines and the lines after them", EVERYTHING,
         head +
             "\nSubject: One\n\nMessage-ID:\n\t<a$b@c.example>\n <d@e.example>\n\n"
             "x@y.example\nreferences: <f$g@h.example>\n  <i@j.example>\n \t\n"
             " k@l.example\n  In-Reply-To: <m@n.example>\n\tp@q.example\r\n"
             "* r@s.example\n" +
             SEPARATOR + "\nSubject: Two\nSupersedes: <t@u.example>\n"},
        {"subjects that are a URL and an address, and their lines in the preamble",
         EVERYTHING + "PRE_BULLET\n-\n<LI>\n",
         "Subject: s\n\nhttp://a.example/faq\n- faq@b.example and Two\n"
         "Message-ID: <faq@b.example>\nReferences:\n <c$d@e.example>\n\t<f@g.example>\n" +
             END_LINE + "\nSubject: http://a.example/faq\n" + SEPARATOR +
             "\nSubject: faq@b.example\n" + SEPARATOR + "\nSubject: Two\n"},
        {"markup-like text in every section, and a TOC entry that holds some",
         EVERYTHING + "INCLUDE_ANSWER_HEADERS\nPRE_BULLET\n-\n<LI>&bull;\n",
         "From: <a@b.example>\n\nArchive-name: x&y\nURL: http://a.example/?p&q\n\n"
         "- <One> & a@b.example\nTwo\n" +
             END_LINE + "\nSubject: <One>\n\na < b && c > d\r\n* <x@y.example> http://z/?a&b\n" +
             SEPARATOR + "\nSubject: Two\n#include <stdio.h>\nEnd Of <X> & co\n*******\n"},
    };
    // Each case costs 25 conversions: 11 for each of the two read size checks (the reference, the
    // one without byte counts and nine cut ones) and three for the comparison of escaped with
    // plain pages.
    for (const Case& c : cases) {
        expect_same_at_every_read_size(c.config, c.faq, c.what);
        expect_same_at_every_read_size("ESCAPE_TEXT\n" + c.config, c.faq, c.what);
        expect_escape_text_changes_counted_lines(c.config, c.faq, c.what);
    }
}

// Lines drawn at random from those that change the body's state.
TEST(Convert, SamePageForRandomDigests) {
    // The entries carry no line end, because the loop below adds either LF or CR LF. Together they
    // mix subjects, header lines with folded lines, markup and lines that may end the digest, in
    // orders that nobody would write by hand.
    const std::vector<std::string> lines = {"",
                                            "text",
                                            "Subject: One",
                                            "Subject: Two",
                                            SEPARATOR.substr(0, 29),
                                            "End Of Digest",
                                            "*******",
                                            "=====",
                                            "* bullet a@b.example",
                                            "http://a.example/b",
                                            "a < b && c > d",
                                            "<j@k.example> http://a.example/?b&c",
                                            "Subject: <One>",
                                            "Message-ID:",
                                            "References: <m$n@o.example>",
                                            "\t<p$q@r.example>",
                                            " s@t.example",
                                            std::string(120, 'l')};
    // The seed is fixed and the standard defines the numbers that mt19937 gives, so a failing
    // round can be repeated. Plain remainders are used for the draws, since the results of the
    // library's distributions may differ between implementations.
    std::mt19937 random(20261220);
    for (int round = 0; round < 60; ++round) {
        // The preamble names One, Two and <One>, the same subjects that the drawn subject lines
        // carry, so that the contents entries have something to link to.
        std::string faq = "Subject: s\n\nOne\nTwo\n<One>\n" + END_LINE;
        // Gives 10 to 69 lines for each digest.
        std::size_t count = 10 + random() % 60;
        for (std::size_t i = 0; i < count; ++i) {
            faq += lines[random() % lines.size()];
            faq += (random() % 8 == 0) ? "\r\n" : "\n";
        }
        std::string what = "random digest " + std::to_string(round);
        expect_same_at_every_read_size(EVERYTHING, faq, what);
        expect_same_at_every_read_size("ESCAPE_TEXT\n" + EVERYTHING, faq, what);
        expect_escape_text_changes_counted_lines(EVERYTHING, faq, what);
        // A failed ASSERT inside a helper leaves only that helper. Without this check the
        // remaining rounds would still run and bury the first failure.
        if (HasFatalFailure()) {
            return;
        }
    }
}

// A FAQ of several files is postings joined, each file beginning one, whatever the
// configuration says; a FAQ of one file is read as its configuration says.
TEST(Convert, SeveralFilesArePostingsJoined) {
    const std::string two_postings =
        "Newsgroups: n\nSubject: One\nFrom: f\n\nArchive-name: a/1\n\ntext\n\n"
        "Newsgroups: n\nSubject: Two\nFrom: f\n\nArchive-name: a/2\n\nmore\n";
    // The search finds the blank line before the second Newsgroups header; adding 2 steps over
    // both LFs, so the second posting begins at its header and the blank line stays with the
    // first. Joined again, the two parts give the whole text, which the expected pages rely on.
    const std::string second = two_postings.substr(two_postings.find("\n\nNewsgroups") + 2);
    const std::string first = two_postings.substr(0, two_postings.size() - second.size());
    // The anchor expected before each posting from the second on; the first posting gets none.
    auto mark = [](int n) { return "<A NAME=\"PART" + std::to_string(n) + "\"></A>\n"; };
    struct FilesCase {
        const char* what;
        std::string config;
        std::vector<std::string> files;
        std::string body;  // the page between "<BODY>\n" and "</BODY>"
    };
    // Numbers run over postings, not files: in the last case the first file holds postings 1 and
    // 2, so the second file begins part 3. An empty file still takes a number, which puts two
    // marks next to each other.
    const FilesCase cases[] = {
        {"two files, no keyword", "", {"a\nb\n", "c\n"}, "a\nb\n" + mark(2) + "c\n"},
        {"a last line without its newline ends with its file",
         "",
         {"a\nb", "c\n"},
         "a\nb\n" + mark(2) + "c\n"},
        {"an empty file is a posting", "", {"a\n", "", "c\n"}, "a\n" + mark(2) + mark(3) + "c\n"},
        {"one file of two postings, without the keyword", "", {two_postings}, two_postings},
        {"one file of two postings, with it",
         "JOINED_POSTINGS\n",
         {two_postings},
         first + mark(2) + second},
        {"postings are still found inside a file",
         "",
         {two_postings, "c\n"},
         first + mark(2) + second + mark(3) + "c\n"},
    };
    for (const FilesCase& c : cases) {
        Converted whole = convert_files(c.config, c.files);
        ASSERT_EQ(whole.outcome, RunOutcome::Done) << c.what;
        // The setting is on when there is more than one file, even without the keyword. The only
        // configuration here that is not empty is JOINED_POSTINGS itself, so a test for an empty
        // text is enough.
        EXPECT_EQ(whole.settings.joined_postings, c.files.size() > 1 || !c.config.empty())
            << c.what;
        // The opening tag and its LF are 7 characters, so body is the index of the first character
        // after them.
        std::size_t body = whole.page.find("<BODY>\n") + 7;
        EXPECT_EQ(whole.page.substr(body, whole.page.find("</BODY>") - body), c.body) << c.what;
        // Small reads also put the end of a file and the header that begins a posting in different
        // reads; the marks must not move.
        for (std::size_t read_bytes : {1, 2, 3, 5, 8, 13, 40}) {
            EXPECT_EQ(convert_files(c.config, c.files, read_bytes).page, whole.page)
                << c.what << ": read " << read_bytes << " bytes at a time";
        }
    }
}

}  // namespace
