// The text primitives: prefix tests, the colon test, white space and folding.
#include "text/line_tests.h"

#include <gtest/gtest.h>

#include <string>

using namespace digweave;

namespace {

struct PrefixCase {
    std::string line;
    std::string prefix;
    bool exact;
    // Holds wherever `exact` holds; only the "end of digest" row tells the two tests apart.
    bool nocase;
};

TEST(LineTests, Prefixes) {
    // The last two rows pair bytes that differ only in bit 0x20, as "A" and "a" do (0xC4 and 0xE4,
    // 0x40 and 0x60), yet must not match: only ASCII letters fold.
    const PrefixCase cases[] = {
        {"", "", true, true},
        {"anything", "", true, true},
        {"--", "---", false, false},
        {"---\n", "---", true, true},
        {"End Of Digest", "End Of ", true, true},
        {"end of digest", "End Of ", false, true},
        {"End Of\n", "End Of ", false, false},
        {"SUBJECT:\tx", "Subject: ", false, false},
        {"\xc4x", "\xe4x", false, false},
        {"@x", "`x", false, false},
    };
    for (const PrefixCase& c : cases) {
        EXPECT_EQ(has_prefix_exact(c.line, c.prefix), c.exact) << c.line << " / " << c.prefix;
        EXPECT_EQ(has_prefix_nocase(c.line, c.prefix), c.nocase) << c.line << " / " << c.prefix;
    }
}

TEST(LineTests, ColonWhiteSpaceAndFolding) {
    EXPECT_TRUE(has_colon("Date: 12:30"));
    EXPECT_TRUE(has_colon("12:30\n"));
    EXPECT_FALSE(has_colon("no colon here\n"));
    EXPECT_EQ(skip_white_space("\t\v\f\r x", 0), 5U);
    EXPECT_EQ(skip_white_space("\xa0x", 0), 0U) << "byte 160 is not white space";
    // The result is a position, not a count: from 1 it passes two spaces and gives 3, the text's
    // length.
    EXPECT_EQ(skip_white_space("   ", 1), 3U);
    // "{" is the byte right after "z", so it checks the upper bound of the folded range.
    std::string text = "abc\xe4z{";
    fold_to_upper(text);
    EXPECT_EQ(text, "ABC\xe4Z{");
    std::string line = "x\n";
    strip_newline(line);
    EXPECT_EQ(line, "x");
    // Without a newline at the end, the line keeps its last byte.
    strip_newline(line);
    EXPECT_EQ(line, "x");
}

}  // namespace
