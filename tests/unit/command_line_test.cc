#include "driver/command_line.h"

#include <gtest/gtest.h>

using namespace digweave;

namespace {

TEST(CommandLine, OutputNameFromTheFirstDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"faq.txt", "faq.HTML"},       {"faq", "faq.HTML"},
        {"faq.part1.txt", "faq.HTML"}, {"faq.html", "faq.HTML"},
        {"FAQ.TXT", "FAQ.HTML"},       {"a.b.c", "a.HTML"},
        {"faq.", "faq.HTML"},          {"docs.old/faq.txt", "docs.HTML"},
        {".faqrc", ".HTML"},           {"./faq.txt", ".HTML"},
        {"dir/faq", "dir/faq.HTML"},
    };
    for (const auto& [input, output] : cases) {
        EXPECT_EQ(derive_output_name(input), output) << input;
    }
}

TEST(CommandLine, ArgumentCount) {
    EXPECT_EQ(parse_command_line({}).action, CommandAction::Usage);
    EXPECT_EQ(parse_command_line({"a", "b", "c"}).action, CommandAction::Usage);
    CommandLine one = parse_command_line({"faq.txt"});
    EXPECT_EQ(one.action, CommandAction::Convert);
    EXPECT_FALSE(one.config_given);
    CommandLine two = parse_command_line({"faq.txt", "my.cfg"});
    EXPECT_TRUE(two.config_given);
    EXPECT_EQ(two.config_name, "my.cfg");
}

}  // namespace
