// The command line: options, the positional arguments, banner, usage and help texts, and the
// derived output name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace digweave {

constexpr std::string_view DEFAULT_CONFIG_NAME = "digweave.cfg";
// The -o name that stands for standard output.
constexpr std::string_view STANDARD_OUTPUT_NAME = "-";

enum class CommandAction {
    Convert,
    SuggestConfig,      // --suggest-config: `faq_name` holds the FAQ
    Usage,              // wrong count of positional arguments
    Help,               // -h, --help
    Version,            // --version
    UnknownOption,      // `problem` holds the option as typed
    MissingArgument,    // `problem` holds the option that wants a file name
    StandardInputTwice  // with -c, "-" named as a FAQ more than once
};

struct CommandLine {
    CommandAction action = CommandAction::Usage;
    std::string faq_name;  // the first FAQ, which names the page
    // Every FAQ in order, faq_name first: with -c, each operand is one.
    std::vector<std::string> faq_names;
    std::string config_name;  // empty when the default is used
    bool config_given = false;
    std::string output_name;  // from -o; empty when the name is derived from the FAQ's
    bool output_given = false;
    bool quiet = false;
    bool verbose = false;
    std::string problem;
};

// Options come first; "--" ends them, and a lone "-" is a positional argument. Short flags
// may be grouped ("-qv"), and -o and -c may carry their file name ("-ofile"). Without -c the
// positional arguments are the FAQ and the configuration; with it, each is a FAQ file, read
// in turn as a posting of the one page. The first help, version or faulty option decides
// the action; what was parsed before it is kept.
CommandLine parse_command_line(const std::vector<std::string_view>& arguments);

// The FAQ name that stands for standard input.
constexpr std::string_view STANDARD_INPUT_NAME = "-";

// True when the page goes to standard output, so that messages must not: with -o -, or for a
// FAQ read from standard input without -o.
inline bool page_to_standard_output(const CommandLine& command) {
    return command.output_given ? command.output_name == STANDARD_OUTPUT_NAME
                                : command.faq_name == STANDARD_INPUT_NAME;
}

std::string usage_text();
// The usage text followed by the list of options.
std::string help_text();
std::string version_text();
std::string banner_text();

// The FAQ name with everything from its first "." (directory parts included) replaced by
// ".HTML", or with ".HTML" appended when it holds no ".".
std::string derive_output_name(std::string_view faq_name);

// The page's name: the one -o gives, "-" for a FAQ read from standard input, else the name
// derived from the FAQ's.
std::string output_name_of(const CommandLine& command);

}  // namespace digweave
