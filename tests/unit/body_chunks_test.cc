// The body written in chunks on worker threads gives the page and the counts of the one pass,
// wherever the chunks are cut: tiny chunks put a cut between every two lines somewhere.
#include "sections/body_chunks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/run.h"

using namespace digweave;

namespace {

// Closes the preamble in the cases below; the body starts on the line after it.
const std::string END_LINE = std::string(70, '-') + "\n";
// Holds its own line end, 31 bytes in all, so it is longer than the chunks of up to 13 bytes tried
// below. Tests that add line ends themselves cut it to 29 dashes.
const std::string SEPARATOR = std::string(30, '-') + "\n";

// A keyword's values stand on the lines after it: BULLET takes the marker "*" and its "<LI>", RULE
// takes "=====" and its "<HR>". The FAQ texts below use these same markers, so a changed marker
// here needs the same change there.
const std::string EVERYTHING =
    "INCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\nLINK_MAILTO\nLINK_URL\n"
    "INCLUDE_TRAILER\nBULLET\n*\n<LI>\nRULE\n=====\n<HR>\nBODY_HTML\n<DIV>\n</DIV>\n";

struct Converted {
    RunOutcome outcome = RunOutcome::Done;
    std::string page;
    SectionStats stats;
};

// Settings, page and counts start fresh on each call and the two file names are constant, so two
// results for the same texts can differ only through `chunking`.
Converted convert(const std::string& config, const std::string& faq, const BodyChunking& chunking) {
    Converted result;
    Settings settings;
    result.outcome = convert_in_memory(config, faq, PageNames{"faq.txt", "faq.HTML"}, result.page,
                                       result.stats, settings, chunking);
    return result;
}

// Every chunk size from one byte up, with one worker and with several.
void expect_same_as_one_pass(const std::string& config, const std::string& faq,
                             const std::string& what) {
    // Default chunking gives the reference; it is converted once and compared with 18 chunked
    // runs, 2 worker counts times 9 chunk sizes.
    Converted one_pass = convert(config, faq, BodyChunking{});
    for (std::size_t workers : {1, 3}) {
        for (std::size_t chunk_bytes : {1, 2, 3, 5, 8, 13, 40, 100, 1000}) {
            Converted chunked = convert(config, faq, BodyChunking{workers, chunk_bytes});
            std::string where = what + ": " + std::to_string(workers) + " workers, chunks of " +
                                std::to_string(chunk_bytes);
            // An ASSERT leaves only this function: it spares the remaining chunk sizes after a
            // wrong page, but the calling test goes on unless it asks HasFatalFailure. The counts
            // use EXPECT, so one run can report several of them.
            ASSERT_EQ(chunked.outcome, one_pass.outcome) << where;
            ASSERT_EQ(chunked.page, one_pass.page) << where;
            EXPECT_EQ(chunked.stats.body_lines, one_pass.stats.body_lines) << where;
            EXPECT_EQ(chunked.stats.subject_lines, one_pass.stats.subject_lines) << where;
            EXPECT_EQ(chunked.stats.subjects_without_anchor, one_pass.stats.subjects_without_anchor)
                << where;
            EXPECT_EQ(chunked.stats.separators, one_pass.stats.separators) << where;
            EXPECT_EQ(chunked.stats.end_of_digest_found, one_pass.stats.end_of_digest_found)
                << where;
        }
    }
}

TEST(BodyChunks, SameAsOnePass) {
    struct Case {
        const char* what;
        std::string config;
        std::string faq;
    };
    // Header block and preamble, so that the body begins after them; the preamble names the
    // subjects that the cases use.
    const std::string head = "Subject: s\n\nContents\nOne\nTwo\nkept and b\n" + END_LINE;
    // Each separator here is followed by an empty line, which is the one dropped after it, so the
    // Subject line behind it still counts. The text ends inside the third message, and the cases
    // append their own ending to that.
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
        {"lines longer than the chunks, which the writing thread takes", EVERYTHING,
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
    };
    for (const Case& c : cases) {
        expect_same_as_one_pass(c.config, c.faq, c.what);
    }
}

// A body after more than one read buffer of preamble begins where the reader's later fills
// put it.
TEST(BodyChunks, BodyBehindALongPreamble) {
    // The 30000 lines come to 648890 bytes: 17 fixed bytes each, line end included, and 138890
    // digits in total.
    std::string faq = "Subject: s\n\n";
    for (int i = 0; i < 30000; ++i) {
        faq += "Question number " + std::to_string(i) + "\n";
    }
    // The subjects name an early preamble line and the very last one. "Question number 7" also
    // begins other lines, such as that of number 70.
    faq += END_LINE + "\nSubject: Question number 7\n\ntext\n" + SEPARATOR +
           "\nSubject: Question number 29999\n";
    Converted one_pass = convert(EVERYTHING, faq, BodyChunking{});
    // Chunks of 16 bytes are shorter than either Subject line, so cuts fall inside the lines that
    // matter.
    Converted chunked = convert(EVERYTHING, faq, BodyChunking{2, 16});
    // Two failed conversions could leave equal pages, so the outcome has to be Done before the
    // comparison means anything.
    ASSERT_EQ(chunked.outcome, RunOutcome::Done);
    EXPECT_EQ(chunked.page, one_pass.page);
}

// Lines drawn at random from those that turn the body's course, and every chunk size.
TEST(BodyChunks, RandomDigests) {
    // Entries carry no line end, as the loop below picks one. The two subjects match the
    // preamble's lines, and the end line and the stars are drawn separately, so they may stand
    // apart, in either order or several times.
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
    // The standard fixes the numbers mt19937 gives for a seed, and plain remainders, unlike the
    // library's distributions, turn them into the same digests everywhere. A round named in a
    // failure can therefore be repeated.
    std::mt19937 random(20261220);
    for (int round = 0; round < 60; ++round) {
        std::string faq = "Subject: s\n\nOne\nTwo\n" + END_LINE;
        // From 10 to 69 lines.
        std::size_t count = 10 + random() % 60;
        for (std::size_t i = 0; i < count; ++i) {
            faq += lines[random() % lines.size()];
            // About one line in eight ends in CR LF, so both endings mix within one digest.
            faq += (random() % 8 == 0) ? "\r\n" : "\n";
        }
        expect_same_as_one_pass(EVERYTHING, faq, "random digest " + std::to_string(round));
        // Without this check a mismatch would end only the helper, and the later rounds would
        // still run and bury the first failure.
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Checks the state guessed for a cut from the text before it. The last deciding line wins: a
// separator makes a subject due, a Subject line that is not dropped settles it, and with neither
// the expectation of `from` stays, as the first two cases show with the same text.
TEST(BodyChunks, GuessesTheCourseFromTheLinesBefore) {
    Settings settings;
    settings.use_digest = true;
    struct Case {
        std::string before;
        bool from_expect_subject;
        bool expect_subject;
        bool drop_next;
    };
    // Directly after a separator the next line is still to be dropped; once any line has followed,
    // empty or a Subject, that is used up. So "Subject: dropped" leaves a subject due, while the
    // same kind of line after an empty one does not.
    const std::vector<Case> cases = {
        {"text\n", false, false, false},
        {"text\n", true, true, false},
        {"Subject: a\ntext\n", true, false, false},
        {"text\n" + SEPARATOR, false, true, true},
        {SEPARATOR + "\n", false, true, false},
        {SEPARATOR + "Subject: dropped\n", false, true, false},
        {SEPARATOR + "\nSubject: a\n", false, false, false},
        {"Subject: a\n" + SEPARATOR + "\ntext\n", false, true, false},
    };
    for (const Case& c : cases) {
        // Only expect_subject is set; drop_next keeps its default, so a true drop_next in the
        // guess comes from the text.
        BodyState from;
        from.expect_subject = c.from_expect_subject;
        BodyState guess = guess_course(c.before, settings, from);
        EXPECT_EQ(guess.expect_subject, c.expect_subject) << c.before;
        EXPECT_EQ(guess.drop_next, c.drop_next) << c.before;
    }
}

}  // namespace

// Digests of several MiB, where the pass before the page reads the body in ranges side by
// side too. Each message's subject is its own, so that a subject given the wrong slot or an
// anchor given to the wrong heading changes the page. Where no subject follows a separator
// for long, and after the digest's end, the ranges' guessed starts are wrong and are read
// again.
TEST(BodyChunks, LargeDigestsReadInRanges) {
    constexpr std::size_t LINES = 600000;  // about 5 MiB
    // Without a line end, since the loop below adds it.
    const std::string separator = SEPARATOR.substr(0, 29);
    struct Case {
        const char* what;
        std::size_t period;  // lines of one message
        bool end_in_the_middle;
        bool from_first = false;  // a "From:" line before most subjects: headings, no entries
    };
    const std::vector<Case> cases = {
        {"messages", 6, false},
        {"the digest's end in the middle", 7, true},
        {"long stretches without a subject", 3000, false},
        {"more headings than the kept room holds", 6, false, true},
    };
    for (const Case& c : cases) {
        std::string faq = "Subject: s\n\nContents\n";
        // Picks messages near the start, a third in and near the end: with a period of 6 they are
        // 0, 33333 and 99996. With a period of 7 they are 0, 28571 and 85711, the last of which
        // lies behind the digest's end.
        for (std::size_t n : {std::size_t{1}, LINES / 3 + 1, LINES - 20}) {
            faq += "Message " + std::to_string(n / c.period) + " of the digest\n";
        }
        // Subjects of the messages that give entries where most headings give none.
        faq += "Message 50000 of the digest\nMessage 99950 of the digest\n";
        faq += END_LINE;
        for (std::size_t i = 0; i < LINES; ++i) {
            std::size_t at = i % c.period;
            std::string number = std::to_string(i / c.period);
            if (at == 0) {
                faq += separator + "\n";
            } else if (at == 2 && c.from_first && (i / c.period) % 50 != 0) {
                faq += "From: a@b.example\n";
            } else if ((at == 2 || (at == 3 && c.from_first)) && c.period < 100) {
                faq += "Subject: Message " + number + " of the digest\n";
            } else if (at == 3) {
                faq += "mail to a" + number + "@b.example or see http://x.example/" + number + "\n";
            } else {
                faq += "text\n";
            }
            if (c.end_in_the_middle && i == LINES / 3 + 50) {
                faq += "End Of Digest\n*******\n";
            }
        }
        Converted one_pass = convert(EVERYTHING, faq, BodyChunking{});
        for (std::size_t workers : {1, 2, 5}) {
            // Only the worker count is given; the chunk size stays at its default, unlike in the
            // tests above.
            Converted side_by_side = convert(EVERYTHING, faq, BodyChunking{workers});
            std::string where = std::string(c.what) + ", " + std::to_string(workers) + " workers";
            ASSERT_EQ(side_by_side.outcome, RunOutcome::Done) << where;
            // This count and the next are not compared by expect_same_as_one_pass; they come from
            // collecting the subjects and linking the preamble.
            EXPECT_EQ(side_by_side.stats.subjects_collected, one_pass.stats.subjects_collected)
                << where;
            EXPECT_EQ(side_by_side.stats.preamble_lines_linked,
                      one_pass.stats.preamble_lines_linked)
                << where;
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both pages, several MiB
            // each, on a mismatch.
            EXPECT_TRUE(side_by_side.page == one_pass.page) << where;
        }
    }
}
