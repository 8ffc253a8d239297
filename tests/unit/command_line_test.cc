/*
 * Turns argument lists into a CommandLine with parse_command_line and checks what comes out: an
 * action, and with it either the names and flags of a conversion or the text to complain about.
 * The parser takes options up to the first operand or "--" and treats what follows as operands,
 * whose meaning depends on whether -c or --config was given. output_name_of and
 * page_to_standard_output are then asked about the parsed result, since both work from what the
 * parser recorded. The tables build a fresh CommandLine for each row, so rows do not depend on one
 * another.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

using namespace digweave;

namespace {

// The name is cut at the first dot of the whole path, directories included, and ".HTML" is added:
// "docs.old/faq.txt" becomes "docs.HTML" and "./faq.txt" becomes ".HTML". Without a dot nothing is
// cut, so "dir/faq" keeps its directory.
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

// Without -c there may be one or two operands, the FAQ and then the configuration; none or three
// give Usage.
TEST(CommandLine, ArgumentCount) {
    EXPECT_EQ(parse_command_line({}).action, CommandAction::Usage);
    EXPECT_EQ(parse_command_line({"a", "b", "c"}).action, CommandAction::Usage);
    CommandLine one = parse_command_line({"faq.txt"});
    EXPECT_EQ(one.action, CommandAction::Convert);
    // config_given, not the name, tells the default configuration from one that was asked for.
    EXPECT_FALSE(one.config_given);
    CommandLine two = parse_command_line({"faq.txt", "my.cfg"});
    EXPECT_TRUE(two.config_given);
    EXPECT_EQ(two.config_name, "my.cfg");
}

// What a command line that converts comes to.
struct ConvertCase {
    // Views of string literals, which live as long as the program, so the table can hold them
    // without copies.
    std::vector<std::string_view> arguments;
    std::string faq;
    std::string config;  // empty: the default
    std::string output;  // empty: derived
    bool quiet;
    bool verbose;
};

// Short options may share one argument, and -o takes the rest of its argument or, when nothing is
// left, the next one: "-opage.html" and "-qo", "page.html" name the same page. A long option is
// split at its first "=", so "--output=a=b" names "a=b". A lone "-" is an operand, while "--" is
// dropped and makes operands of what follows, even "--help".
TEST(CommandLine, OptionsBeforeThePositionalArguments) {
    const ConvertCase cases[] = {
        {{"-q", "faq.txt"}, "faq.txt", "", "", true, false},
        {{"--quiet", "faq.txt", "c.cfg"}, "faq.txt", "c.cfg", "", true, false},
        {{"-v", "faq.txt"}, "faq.txt", "", "", false, true},
        {{"--verbose", "faq.txt"}, "faq.txt", "", "", false, true},
        {{"-qv", "faq.txt"}, "faq.txt", "", "", true, true},
        {{"-vq", "-q", "faq.txt"}, "faq.txt", "", "", true, true},
        {{"-o", "page.html", "faq.txt"}, "faq.txt", "", "page.html", false, false},
        {{"-opage.html", "faq.txt"}, "faq.txt", "", "page.html", false, false},
        {{"-qo", "page.html", "faq.txt"}, "faq.txt", "", "page.html", true, false},
        {{"--output", "page.html", "faq.txt"}, "faq.txt", "", "page.html", false, false},
        {{"--output=page.html", "faq.txt"}, "faq.txt", "", "page.html", false, false},
        {{"--output=a=b", "faq.txt"}, "faq.txt", "", "a=b", false, false},
        {{"-o", "-", "faq.txt"}, "faq.txt", "", "-", false, false},
        {{"-o", "-q", "faq.txt"}, "faq.txt", "", "-q", false, false},  // a name, not an option
        {{"-o", "a", "-o", "b", "faq.txt"}, "faq.txt", "", "b", false, false},  // the last wins
        {{"--", "-q"}, "-q", "", "", false, false},
        {{"-q", "--", "--help", "-v"}, "--help", "-v", "", true, false},
        {{"-"}, "-", "", "", false, false},
        {{"-", "-q"}, "-", "-q", "", false, false},
        {{"faq.txt", "-q"}, "faq.txt", "-q", "", false, false},  // options end at the FAQ
        {{"faq.txt", "--help"}, "faq.txt", "--help", "", false, false},
    };
    for (const ConvertCase& c : cases) {
        std::string shown;
        for (std::string_view a : c.arguments) {
            shown += std::string(a) + " ";
        }
        CommandLine command = parse_command_line(c.arguments);
        // The names mean something just for a conversion, so a wrong action ends the test here
        // instead of adding failures that follow from it.
        ASSERT_EQ(command.action, CommandAction::Convert) << shown;
        EXPECT_EQ(command.faq_name, c.faq) << shown;
        // A single FAQ stands both in faq_name and as the one element of faq_names; the two must
        // agree.
        EXPECT_EQ(command.faq_names, std::vector<std::string>{c.faq}) << shown;
        // An empty string in the table stands for a name not given, so the expected flag follows
        // from it; the same goes for the output below.
        EXPECT_EQ(command.config_given, !c.config.empty()) << shown;
        EXPECT_EQ(command.config_name, c.config) << shown;
        EXPECT_EQ(command.output_given, !c.output.empty()) << shown;
        EXPECT_EQ(command.output_name, c.output) << shown;
        // Standard output is chosen by the name "-", or by reading the FAQ from "-" with no output
        // named. A named page wins over a FAQ of "-".
        EXPECT_EQ(page_to_standard_output(command),
                  c.output == "-" || (c.output.empty() && c.faq == "-"))
            << shown;
        // A given name is used as it stands, a FAQ of "-" gives "-", and otherwise the name is
        // derived: the FAQ "--help" gives "--help.HTML".
        EXPECT_EQ(output_name_of(command),
                  !c.output.empty() ? c.output : (c.faq == "-" ? "-" : derive_output_name(c.faq)))
            << shown;
        EXPECT_EQ(command.quiet, c.quiet) << shown;
        EXPECT_EQ(command.verbose, c.verbose) << shown;
    }
}

// A command line that does not convert: what it does, and what it complains of.
struct StopCase {
    std::vector<std::string_view> arguments;
    CommandAction action;
    // An unknown option is reported as the whole argument, "-qx" for the x in it; a missing
    // argument by its option alone, "-o" for "-qo" and "--output" for "--output=". Help, Version
    // and Usage leave this empty.
    std::string problem;
};

// Options are read from left to right and the first one that settles the action ends the reading,
// before operands are counted. Long names must match in full and in letter case, so "--out=page"
// and "--Help" are unknown. An empty argument counts as missing, whether written "-o", "" or
// "--output=". With -c there is no upper limit on operands, but one is still needed, and "-" may
// stand among them once, since standard input can be read through just one time.
TEST(CommandLine, HelpVersionAndFaultyOptions) {
    const StopCase cases[] = {
        {{"-h"}, CommandAction::Help, ""},
        {{"--help"}, CommandAction::Help, ""},
        {{"--help", "faq.txt", "a", "b"}, CommandAction::Help, ""},  // no count applies
        {{"-qh"}, CommandAction::Help, ""},
        {{"--version"}, CommandAction::Version, ""},
        {{"-q", "--version", "faq.txt"}, CommandAction::Version, ""},
        {{"--help", "--bogus"}, CommandAction::Help, ""},  // the first one decides
        {{"--bogus", "--help"}, CommandAction::UnknownOption, "--bogus"},
        {{"-x", "faq.txt"}, CommandAction::UnknownOption, "-x"},
        {{"-qx", "faq.txt"}, CommandAction::UnknownOption, "-qx"},
        {{"-V", "faq.txt"}, CommandAction::UnknownOption, "-V"},
        {{"--out=page", "faq.txt"}, CommandAction::UnknownOption, "--out=page"},
        {{"--quiet=yes", "faq.txt"}, CommandAction::UnknownOption, "--quiet=yes"},
        {{"--Help"}, CommandAction::UnknownOption, "--Help"},
        {{"---", "faq.txt"}, CommandAction::UnknownOption, "---"},
        {{"-o"}, CommandAction::MissingArgument, "-o"},
        {{"-qo"}, CommandAction::MissingArgument, "-o"},
        {{"-o", ""}, CommandAction::MissingArgument, "-o"},
        {{"--output"}, CommandAction::MissingArgument, "--output"},
        {{"--output=", "faq.txt"}, CommandAction::MissingArgument, "--output"},
        {{"-c"}, CommandAction::MissingArgument, "-c"},
        {{"-vc"}, CommandAction::MissingArgument, "-c"},
        {{"--config"}, CommandAction::MissingArgument, "--config"},
        {{"--config=", "faq.txt"}, CommandAction::MissingArgument, "--config"},
        {{"--conf=a.cfg", "faq.txt"}, CommandAction::UnknownOption, "--conf=a.cfg"},
        {{"-c", "a.cfg"}, CommandAction::Usage, ""},
        {{"-c", "a.cfg", "--suggest-config", "faq.txt"}, CommandAction::Usage, ""},
        {{"-c", "a.cfg", "-", "-"}, CommandAction::StandardInputTwice, "-"},
        {{"-c", "a.cfg", "part1", "-", "part3", "-"}, CommandAction::StandardInputTwice, "-"},
        {{"-q"}, CommandAction::Usage, ""},
        {{"-o", "page.html"}, CommandAction::Usage, ""},
        {{"--"}, CommandAction::Usage, ""},
        {{"-q", "a", "b", "c"}, CommandAction::Usage, ""},
    };
    for (const StopCase& c : cases) {
        std::string shown;
        for (std::string_view a : c.arguments) {
            shown += std::string(a) + " ";
        }
        CommandLine command = parse_command_line(c.arguments);
        EXPECT_EQ(command.action, c.action) << shown;
        EXPECT_EQ(command.problem, c.problem) << shown;
    }
}

// With -c every operand is a FAQ, in the order given; the page is named after the first.
struct FilesCase {
    std::vector<std::string_view> arguments;
    std::vector<std::string> faqs;
    std::string config;
    // Given or derived, and so filled in for each row, unlike the output of ConvertCase.
    std::string output;  // the page's name
};

// Here "b.cfg" after "p1" is a second FAQ, where without -c it would be the configuration. The
// page's name looks at the first operand alone: "-" in front sends the page to standard output,
// while "-" behind "p1" still gives "p1.HTML".
TEST(CommandLine, ConfigOptionMakesEveryOperandAFaq) {
    const FilesCase cases[] = {
        {{"-c", "a.cfg", "faq.txt"}, {"faq.txt"}, "a.cfg", "faq.HTML"},
        {{"-ca.cfg", "p1.txt", "p2.txt"}, {"p1.txt", "p2.txt"}, "a.cfg", "p1.HTML"},
        {{"--config", "a.cfg", "p1", "p2", "p3"}, {"p1", "p2", "p3"}, "a.cfg", "p1.HTML"},
        {{"--config=a.cfg", "p1", "b.cfg"}, {"p1", "b.cfg"}, "a.cfg", "p1.HTML"},
        {{"-qvc", "a.cfg", "p1", "p2"}, {"p1", "p2"}, "a.cfg", "p1.HTML"},
        {{"-c", "a.cfg", "-c", "b.cfg", "p1"}, {"p1"}, "b.cfg", "p1.HTML"},  // the last wins
        {{"-c", "a.cfg", "-o", "page.html", "p1", "p2"}, {"p1", "p2"}, "a.cfg", "page.html"},
        {{"-c", "a.cfg", "p1", "-"}, {"p1", "-"}, "a.cfg", "p1.HTML"},
        {{"-c", "a.cfg", "-", "p2"}, {"-", "p2"}, "a.cfg", "-"},
        {{"-c", "a.cfg", "--", "-q", "p2"}, {"-q", "p2"}, "a.cfg", "-q.HTML"},
    };
    for (const FilesCase& c : cases) {
        std::string shown;
        for (std::string_view a : c.arguments) {
            shown += std::string(a) + " ";
        }
        CommandLine command = parse_command_line(c.arguments);
        ASSERT_EQ(command.action, CommandAction::Convert) << shown;
        EXPECT_EQ(command.faq_names, c.faqs) << shown;
        // faq_name stays the first of faq_names, which is what the page is named after.
        EXPECT_EQ(command.faq_name, c.faqs.front()) << shown;
        EXPECT_TRUE(command.config_given) << shown;
        EXPECT_EQ(command.config_name, c.config) << shown;
        EXPECT_EQ(output_name_of(command), c.output) << shown;
    }
}

// Messages follow the page away from standard output even when the command line is refused.
TEST(CommandLine, StandardOutputIsKnownBeforeAFault) {
    // What was read before the fault is kept. "-o", "-" ahead of "--bogus" is already recorded,
    // and so it is when the FAQ is missing; in the last line the parser stops at "--bogus" and
    // does not reach -o.
    EXPECT_TRUE(page_to_standard_output(parse_command_line({"-o", "-", "--bogus", "faq.txt"})));
    EXPECT_TRUE(page_to_standard_output(parse_command_line({"-o", "-"})));
    EXPECT_FALSE(page_to_standard_output(parse_command_line({"--bogus", "-o", "-", "faq.txt"})));
}

TEST(CommandLine, HelpIsTheUsageTextAndTheOptions) {
    std::string help = help_text();
    // The searches below start where the usage text ends, so they make sense just when the help
    // begins with it.
    ASSERT_EQ(help.compare(0, usage_text().size(), usage_text()), 0);
    for (const char* option :
         {"-c CFG", "--config CFG", "--config=CFG", "-o FILE", "--output FILE", "--output=FILE",
          "-q", "--quiet", "-v", "--verbose", "-h", "--help", "--version", "\"--\""}) {
        // Searching from behind the usage text makes sure that an option mentioned there alone
        // does not pass for one described in the list.
        EXPECT_NE(help.find(option, usage_text().size()), std::string::npos) << option;
    }
}

}  // namespace
