// What the passes count for the diagnostics report, on small FAQs run through the whole
// conversion.
#include "faq/stats.h"

#include <gtest/gtest.h>

#include <string>

#include "converted.h"

using namespace digweave;

namespace {

SectionStats stats_of(const std::string& config_text, const std::string& faq_text) {
    Converted converted = convert(config_text, faq_text);
    EXPECT_EQ(converted.outcome, RunOutcome::Done);
    return converted.stats;
}

// "Welcome" has no colon, so it ends the answer headers and is lost to the preamble, which
// therefore counts One, Two and Three only.
TEST(SectionStats, CountsEveryBlock) {
    SectionStats stats = stats_of(
        "INCLUDE_USENET_HEADERS\nINCLUDE_ANSWER_HEADERS\nINCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\n",
        "Subject: s\nDate: d\n\nArchive-name: a\nWelcome\nOne\nTwo\nThree\n" + END_LINE +
            "\nSubject: One\n\nText.\n" + SEPARATOR + "\nSubject: Two\n" + SEPARATOR +
            "\nDate: d\nSubject: Three\nEnd Of X\n*******\nnot read\n");
    EXPECT_EQ(stats.usenet_headers.lines, 2U);
    EXPECT_FALSE(stats.usenet_headers.ended_by) << "an empty line ended it";
    EXPECT_EQ(stats.answer_headers.lines, 1U);
    EXPECT_EQ(stats.answer_headers.ended_by, "Welcome") << "it swallowed a preamble line";
    EXPECT_EQ(stats.preamble_lines, 3U);
    EXPECT_TRUE(stats.preamble_end_found);
    EXPECT_EQ(stats.subjects_collected, 2U) << "a date line stands before Three";
    // Only One and Two are in the table, so the contents line Three finds no entry to link to.
    EXPECT_EQ(stats.preamble_lines_linked, 2U);
    // "", Subject, "", Text., separator, dropped "", Subject, separator, dropped "", Date,
    // Subject.
    EXPECT_EQ(stats.body_lines, 11U);
    // Three is still a heading in the body despite the date line before it. It is counted here,
    // and again below as the one heading without an anchor.
    EXPECT_EQ(stats.subject_lines, 3U);
    EXPECT_EQ(stats.subjects_without_anchor, 1U);
    EXPECT_EQ(stats.separators, 2U);
    EXPECT_TRUE(stats.end_of_digest_found);
}

// A separator does not end a preamble, so it counts as its third line and no body is left. The
// second run shows that lines of a preamble left out are counted too, while the end line belongs
// to neither count.
TEST(SectionStats, UnendedBlocks) {
    SectionStats stats = stats_of("INCLUDE_PREAMBLE\nUSE_DIGEST\n", "a\nb\n" + SEPARATOR);
    EXPECT_EQ(stats.preamble_lines, 3U);
    EXPECT_FALSE(stats.preamble_end_found);
    EXPECT_EQ(stats.body_lines, 0U);
    EXPECT_FALSE(stats.end_of_digest_found);

    stats = stats_of("IGNORE_PREAMBLE\n", "dropped\n" + END_LINE + "body\n");
    EXPECT_EQ(stats.preamble_lines, 1U);
    EXPECT_TRUE(stats.preamble_end_found);
    EXPECT_EQ(stats.body_lines, 1U);
}

}  // namespace
