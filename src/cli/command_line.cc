/*
 * Turns the argument list into a CommandLine, and supplies the fixed texts and the page's name
 * that go with it. The parser walks the arguments from the left, setting flags and the output name
 * as it goes; a faulty option or a request for help or the version ends it at once, otherwise what
 * is left over is read as the FAQ and configuration names. Nothing here prints or exits: the
 * outcome goes back as an action for the caller to carry out. The page's name is worked out
 * separately, from a finished CommandLine.
 */
#include "cli/command_line.h"

#include "faq/page_frame.h"

namespace digweave {

namespace {

// Hands back the caller's own object, so that a single return statement can record the outcome and
// end the parse.
CommandLine& stop_at(CommandLine& command, CommandAction action, std::string_view problem) {
    command.action = action;
    command.problem = std::string(problem);
    return command;
}

// A later -o or --output overwrites an earlier one, so the last name wins. Callers rule out an
// empty name first.
void set_output(CommandLine& command, std::string_view name) {
    command.output_name = std::string(name);
    command.output_given = true;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& arguments) {
    CommandLine command;
    bool suggest = false;
    // Index of the first argument not yet consumed. It never passes arguments.size(), which the
    // subtraction after the loop relies on.
    std::size_t next = 0;
    while (next < arguments.size()) {
        std::string_view argument = arguments[next];
        if (argument == "--") {
            ++next;
            break;
        }
        // The size test comes first because it also guards the reads of argument[0] and
        // argument[1]. Options are not looked for after the FAQ name: in "faq.txt -q" the "-q"
        // counts as the configuration name.
        if (argument.size() < 2 || argument[0] != '-') {
            break;
        }
        // Moves on before the option is examined, so that arguments[next] below is the option's
        // possible value.
        ++next;
        if (argument[1] == '-') {
            std::string_view name = argument.substr(2);
            std::size_t equals = name.find('=');
            // Without "=", substr(0, npos) is the whole name, so this matches both spellings. The
            // other long options are compared whole, which makes "--quiet=1" an unknown option.
            if (name.substr(0, equals) == "output") {
                std::string_view file;
                if (equals != std::string_view::npos) {
                    file = name.substr(equals + 1);
                } else if (next < arguments.size()) {
                    // Taken as it stands, even with a leading hyphen: "--output --quiet" names the
                    // file "--quiet".
                    file = arguments[next++];
                }
                if (file.empty()) {
                    return stop_at(command, CommandAction::MissingArgument, "--output");
                }
                set_output(command, file);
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
        // A group of short options; -o ends it, taking the rest of the group as its name.
        for (std::size_t pos = 1; pos < argument.size(); ++pos) {
            char letter = argument[pos];
            if (letter == 'o') {
                // In "-qofile" the name is "file"; in "-qo" the rest is empty and the next
                // argument supplies it.
                std::string_view file = argument.substr(pos + 1);
                if (file.empty() && next < arguments.size()) {
                    file = arguments[next++];
                }
                if (file.empty()) {
                    return stop_at(command, CommandAction::MissingArgument, "-o");
                }
                set_output(command, file);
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
                // Reports the whole group, so "-qx" is named as "-qx" rather than "x".
                return stop_at(command, CommandAction::UnknownOption, argument);
            }
        }
    }

    std::size_t positional = arguments.size() - next;
    // --suggest-config reads no configuration, so a second name is an error with it. On this path
    // both names stay empty.
    if (positional < 1 || positional > (suggest ? 1 : 2)) {
        command.action = CommandAction::Usage;
        return command;
    }
    command.action = suggest ? CommandAction::SuggestConfig : CommandAction::Convert;
    command.faq_name = std::string(arguments[next]);
    if (positional == 2) {
        command.config_name = std::string(arguments[next + 1]);
        command.config_given = true;
    }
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

std::string help_text() {
    std::string text = usage_text();
    text +=
        "Options, before <faqname> (\"--\" ends them):\n"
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
        "Without <cfgname>, digweave.cfg in the current directory is read.\n"
        "Exit status: 0 done, 1 error, 2 wrong command line. See digweave(1).\n";
    return text;
}

std::string version_text() {
    std::string text = "DIGWEAVE convertor version ";
    text += VERSION_TEXT;
    text += "\n";
    return text;
}

// The same words as version_text, set off by an empty line before and after.
std::string banner_text() {
    std::string text = "\nDIGWEAVE convertor version ";
    text += VERSION_TEXT;
    text += "\n\n";
    return text;
}

std::string output_name_of(const CommandLine& command) {
    if (command.output_given) {
        return command.output_name;
    }
    // Must come before the derivation, which would turn "-" into "-.HTML".
    if (command.faq_name == STANDARD_INPUT_NAME) {
        return std::string(STANDARD_OUTPUT_NAME);
    }
    return derive_output_name(command.faq_name);
}

std::string derive_output_name(std::string_view faq_name) {
    // When there is no ".", find gives npos and substr keeps the whole name. "digest.v2.txt"
    // becomes "digest.HTML", since the first dot counts, not the last.
    std::string name(faq_name.substr(0, faq_name.find('.')));
    name += ".HTML";
    return name;
}

}  // namespace digweave
