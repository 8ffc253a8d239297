// The whole conversion, with the FAQ read a few bytes at a time: the passes look at most
// lines where they lie in the read buffer and copy only the others, so a line that the end
// of a buffer cuts must give the page and the counts it gives in one piece.
#include "convert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "converted.h"

using namespace digweave;

namespace {

const std::string EVERYTHING =
    "INCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\nLINK_MAILTO\nLINK_URL\n"
    "INCLUDE_TRAILER\nBULLET\n*\n<LI>\nRULE\n=====\n<HR>\nBODY_HTML\n<DIV>\n</DIV>\n";

void expect_same_at_every_read_size(const std::string& config, const std::string& faq,
                                    const std::string& what) {
    Converted whole = convert(config, faq, READ_CHUNK);
    ASSERT_EQ(whole.outcome, RunOutcome::Done) << what;
    for (std::size_t read_bytes : {1, 2, 3, 5, 8, 13, 40, 100, 1000}) {
        Converted cut = convert(config, faq, read_bytes);
        std::string where = what + ": read " + std::to_string(read_bytes) + " bytes at a time";
        ASSERT_EQ(cut.outcome, whole.outcome) << where;
        ASSERT_EQ(cut.page, whole.page) << where;
        EXPECT_EQ(cut.stats.body_lines, whole.stats.body_lines) << where;
        EXPECT_EQ(cut.stats.subjects_collected, whole.stats.subjects_collected) << where;
        EXPECT_EQ(cut.stats.preamble_lines_linked, whole.stats.preamble_lines_linked) << where;
        EXPECT_EQ(cut.stats.subject_lines, whole.stats.subject_lines) << where;
        EXPECT_EQ(cut.stats.subjects_without_anchor, whole.stats.subjects_without_anchor) << where;
        EXPECT_EQ(cut.stats.separators, whole.stats.separators) << where;
        EXPECT_EQ(cut.stats.end_of_digest_found, whole.stats.end_of_digest_found) << where;
        EXPECT_EQ(cut.stats.high_bytes.seen, whole.stats.high_bytes.seen) << where;
        EXPECT_EQ(cut.stats.high_bytes.utf8, whole.stats.high_bytes.utf8) << where;
    }
}

TEST(Convert, SamePageWhereverTheReadBufferEnds) {
    struct Case {
        const char* what;
        std::string config;
        std::string faq;
    };
    // Header block and preamble, so that the body begins after them; the preamble names the
    // subjects that the cases use.
    const std::string head = "Subject: s\n\nContents\nOne\nTwo\nkept and b\n" + END_LINE;
    const std::string digest = head +
                               "\nSubject: One\n\nmail a@b.example, see http://x.example/y.\n"
                               "* a bullet\n=====\n" +
                               SEPARATOR + "\nSubject: Two\n\ntext\n" + SEPARATOR +
                               "\nSubject: One again\n";
    const std::vector<Case> cases = {
        {"a digest to its end", EVERYTHING, digest + "End Of Digest\n*******\nafter the end\n"},
        {"End Of lines that end nothing, and the last one", EVERYTHING,
         digest + "End Of One\nEnd Of Two\ntext\nEnd Of Three\n"},
        {"End Of, then the stars after more End Of lines", EVERYTHING,
         digest + "End Of One\nEnd of Two\n*******\nnot read\n"},
        {"a separator followed at once by its subject, which is dropped", EVERYTHING,
         head + "x\n" + SEPARATOR + "Subject: dropped\ntext\n" + SEPARATOR + "\nSubject: kept\n"},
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
    };
    for (const Case& c : cases) {
        expect_same_at_every_read_size(c.config, c.faq, c.what);
    }
}

// Lines drawn at random from those that turn the body's course.
TEST(Convert, SamePageForRandomDigests) {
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
                                            std::string(120, 'l')};
    std::mt19937 random(20261220);
    for (int round = 0; round < 60; ++round) {
        std::string faq = "Subject: s\n\nOne\nTwo\n" + END_LINE;
        std::size_t count = 10 + random() % 60;
        for (std::size_t i = 0; i < count; ++i) {
            faq += lines[random() % lines.size()];
            faq += (random() % 8 == 0) ? "\r\n" : "\n";
        }
        expect_same_at_every_read_size(EVERYTHING, faq, "random digest " + std::to_string(round));
        if (HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
