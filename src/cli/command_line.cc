/*
 * Turns the argument list into a CommandLine in one pass from left to right, and builds the texts
 * and the output name that go with it. Options fill fields as they are met; a help, version or
 * faulty option returns at once with its own action. What follows the options is then counted and
 * split into FAQs and a configuration. Nothing here opens a file or prints: the result tells the
 * caller what to do, and the output name is worked out from the finished CommandLine.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <iterator>

#include "faq/page_frame.h"

namespace digweave {

namespace {

// Returns the caller's own object, so "return stop_at(...)" hands back the fields parsed so far
// along with the action. The problem text is copied, which lets callers pass a temporary string.
CommandLine& stop_at(CommandLine& command, CommandAction action, std::string_view problem) {
    command.action = action;
    command.problem = std::string(problem);
    return command;
}

// The options that take a file name, -o and -c: by letter and by long name, and the fields
// they fill.
struct FileOption {
    char letter;
    std::string_view name;
    // Pointers to members let the short form, the long form and the second operand all store
    // through set_file.
    std::string CommandLine::*file;
    bool CommandLine::*given;
};

// The entry for 'c' must stay: parse_command_line looks it up without a null check when the
// configuration comes as an operand.
constexpr FileOption FILE_OPTIONS[] = {
    {'o', "output", &CommandLine::output_name, &CommandLine::output_given},
    {'c', "config", &CommandLine::config_name, &CommandLine::config_given},
};

const FileOption* file_option_of(char letter) {
    const FileOption* end = std::end(FILE_OPTIONS);
    const FileOption* found =
        std::find_if(std::begin(FILE_OPTIONS), end,
                     [letter](const FileOption& o) { return o.letter == letter; });
    return found == end ? nullptr : found;
}

// Only the full name matches, so "--out" is not taken for "--output".
const FileOption* file_option_of(std::string_view name) {
    const FileOption* end = std::end(FILE_OPTIONS);
    const FileOption* found = std::find_if(std::begin(FILE_OPTIONS), end,
                                           [name](const FileOption& o) { return o.name == name; });
    return found == end ? nullptr : found;
}

// A repeated option overwrites the earlier name: the last one wins.
void set_file(CommandLine& command, const FileOption& option, std::string_view file) {
    command.*option.file = std::string(file);
    command.*option.given = true;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& arguments) {
    CommandLine command;
    bool suggest = false;
    bool faqs_only = false;  // -c names the configuration: every operand is a FAQ
    std::size_t next = 0;
    // `next` is the first argument not yet consumed; when the loop ends, everything from there on
    // is an operand.
    while (next < arguments.size()) {
        std::string_view argument = arguments[next];
        if (argument == "--") {
            ++next;
            break;
        }
        // The first operand ends the options, so in "faq.txt -q" the "-q" is a second operand, not
        // a flag.
        if (argument.size() < 2 || argument[0] != '-') {
            break;
        }
        // Step past the option first, so that arguments[next] is its separate file name, if it has
        // one.
        ++next;
        if (argument[1] == '-') {
            std::string_view name = argument.substr(2);
            std::size_t equals = name.find('=');
            if (const FileOption* option = file_option_of(name.substr(0, equals))) {
                std::string_view file;
                if (equals != std::string_view::npos) {
                    file = name.substr(equals + 1);
                } else if (next < arguments.size()) {
                    // Taken as it stands, even with a leading hyphen; this is what lets "--output
                    // -" name standard output.
                    file = arguments[next++];
                }
                // Also reached by "--output=", which does not fall back on the next argument.
                if (file.empty()) {
                    return stop_at(command, CommandAction::MissingArgument,
                                   argument.substr(0, 2 + option->name.size()));
                }
                set_file(command, *option, file);
                faqs_only = faqs_only || option->letter == 'c';
            } else if (name == "help") {
                return stop_at(command, CommandAction::Help, {});
            } else if (name == "version") {
                return stop_at(command, CommandAction::Version, {});
            } else if (name == "quiet") {
                command.quiet = true;
            } else if (name == "verbose") {
                command.verbose = true;
            } else if (name == "suggest-config") {
                suggest = true;
            } else {
                return stop_at(command, CommandAction::UnknownOption, argument);
            }
            continue;
        }
        // A group of short options; -o or -c ends it, taking the rest of the group as its name.
        for (std::size_t pos = 1; pos < argument.size(); ++pos) {
            char letter = argument[pos];
            if (const FileOption* option = file_option_of(letter)) {
                // In "-qofile" the 'o' is at position 2, so the name is "file"; in "-qo" the rest
                // is empty and the next argument is used.
                std::string_view file = argument.substr(pos + 1);
                if (file.empty() && next < arguments.size()) {
                    file = arguments[next++];
                }
                if (file.empty()) {
                    return stop_at(command, CommandAction::MissingArgument,
                                   std::string{'-', letter});
                }
                set_file(command, *option, file);
                faqs_only = faqs_only || letter == 'c';
                // Leaves the group only; the outer loop goes on with the next argument.
                break;
            }
            if (letter == 'h') {
                return stop_at(command, CommandAction::Help, {});
            }
            if (letter == 'q') {
                command.quiet = true;
            } else if (letter == 'v') {
                command.verbose = true;
            } else {
                // Reports the whole group: "-qx" gives "-qx", with quiet already set.
                return stop_at(command, CommandAction::UnknownOption, argument);
            }
        }
    }

    // --suggest-config reads one FAQ and reads no configuration: it writes one.
    std::size_t positional = arguments.size() - next;
    // With -c there is no upper limit; otherwise a second operand is the configuration, which
    // --suggest-config does not accept.
    std::size_t most = suggest ? 1 : (faqs_only ? positional : 2);
    if (positional < 1 || positional > most || (suggest && faqs_only)) {
        command.action = CommandAction::Usage;
        return command;
    }
    // At least 1 after the check above, so front() below is valid.
    std::size_t faqs = faqs_only ? positional : 1;
    command.faq_names.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next),
                             arguments.begin() + static_cast<std::ptrdiff_t>(next + faqs));
    command.faq_name = command.faq_names.front();
    if (positional > faqs) {
        // Reached only without -c and with exactly two operands. It sets config_given too, so both
        // ways of naming a configuration look alike to the caller.
        set_file(command, *file_option_of('c'), arguments[next + 1]);
    }
    // Standard input can be read once only.
    if (std::count(command.faq_names.begin(), command.faq_names.end(), STANDARD_INPUT_NAME) > 1) {
        return stop_at(command, CommandAction::StandardInputTwice, STANDARD_INPUT_NAME);
    }
    command.action = suggest ? CommandAction::SuggestConfig : CommandAction::Convert;
    return command;
}

std::string usage_text() {
    std::string text;
    text += "\nDIGWEAVE convertor\n";
    text += "Version ";
    text += VERSION_TEXT;
    text += "\n";
    text += "\nUsage: digweave <faqname> <cfgname>\n\n";
    text += "<faqname> is the name of the FAQ file to read from.\n";
    text += "<cfgname> is the name of the configuration file to use.\n";
    text += "The FAQ file is expected to conform to minimal digest format\n\n";
    text += "or standard digest format (RFC 1153). Output file will have\n";
    text += "the same name but with an .HTML extension.\n\n";
    text += "A <faqname> of \"-\" reads the FAQ from standard input and writes\n";
    text += "the page to standard output.\n\n";
    return text;
}

// Begins with the usage text, so a change there shows here too. The options are listed by hand:
// one added to parse_command_line needs its own lines here.
std::string help_text() {
    std::string text = usage_text();
    text +=
        "Options, before <faqname> (\"--\" ends them):\n"
        "  -c CFG, --config CFG, --config=CFG\n"
        "                  read the configuration CFG; every name after the options\n"
        "                  is then a FAQ file (\"-\" once at most), and the files are\n"
        "                  read in turn as the postings of one page, which is named\n"
        "                  after the first: digweave -c faq.cfg part1 part2 part3\n"
        "  -o FILE, --output FILE, --output=FILE\n"
        "                  write the page to FILE instead; \"-o -\" writes it to\n"
        "                  standard output and every message to standard error\n"
        "  -q, --quiet     print no banner\n"
        "  -v, --verbose   report on standard error what each block of the FAQ held\n"
        "  --suggest-config\n"
        "                  print a configuration that fits <faqname>, with comments\n"
        "                  on what was seen in it, and write no page\n"
        "  -h, --help      print this text and exit\n"
        "  --version       print the version and exit\n"
        "Without <cfgname> or -c, digweave.cfg in the current directory is read.\n"
        "Exit status: 0 done, 1 error, 2 wrong command line. See digweave(1).\n";
    return text;
}

std::string version_text() {
    std::string text = "DIGWEAVE convertor version ";
    text += VERSION_TEXT;
    text += "\n";
    return text;
}

std::string banner_text() {
    std::string text = "\nDIGWEAVE convertor version ";
    text += VERSION_TEXT;
    text += "\n\n";
    return text;
}

// An explicit -o wins even when the FAQ is standard input. The order of these tests must agree
// with page_to_standard_output, or messages could end up in the page.
std::string output_name_of(const CommandLine& command) {
    if (command.output_given) {
        return command.output_name;
    }
    if (command.faq_name == STANDARD_INPUT_NAME) {
        return std::string(STANDARD_OUTPUT_NAME);
    }
    return derive_output_name(command.faq_name);
}

std::string derive_output_name(std::string_view faq_name) {
    // Cuts at the first dot, not the last: "faq.v2.txt" becomes "faq.HTML". With no dot, find
    // gives npos and the whole name is kept.
    std::string name(faq_name.substr(0, faq_name.find('.')));
    name += ".HTML";
    return name;
}

}  // namespace digweave
