// digweave: turns a FAQ in digest form into one HTML page.
//
// The steps, in order; the first that fails prints its message and ends the run with
// nothing on disk changed: command line, banner, FAQ, output, configuration, conversion,
// and last the page put in place under its name.

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/report.h"
#include "convert.h"
#include "io/files.h"
#include "io/line_reader.h"
#include "io/output_file.h"
#include "io/page_writer.h"

using namespace digweave;

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_ERROR = 1;
constexpr int EXIT_USAGE = 2;

void print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Messages go to standard output, or to standard error while the page takes standard output.
struct Console {
    std::FILE* messages = stdout;
};

int fail(const Console& console, std::string_view what, std::string_view name) {
    std::string message = "Error: Unable to ";
    message += what;
    message += " ";
    message += name;
    message += "\n";
    print(console.messages, message);
    return EXIT_ERROR;
}

int refuse_command_line(const Console& console, std::string_view message) {
    print(console.messages, message);
    print(console.messages, usage_text());
    return EXIT_USAGE;
}

// An output that is a device or a pipe can be no input's file.
bool output_is_file(const struct stat& output_info, const struct stat& other) {
    return S_ISREG(output_info.st_mode) && same_file(output_info, other);
}

}  // namespace

static int convert_main(int argc, char** argv) {
    // Command line: options, then the FAQ and the configuration.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    CommandLine command = parse_command_line(arguments);
    bool page_to_stdout = page_to_standard_output(command);
    Console console;
    if (page_to_stdout) {
        console.messages = stderr;
    }
    switch (command.action) {
        case CommandAction::Help:
            print(stdout, help_text());
            return EXIT_DONE;
        case CommandAction::Version:
            print(stdout, version_text());
            return EXIT_DONE;
        case CommandAction::UnknownOption:
            return refuse_command_line(console, "Error: Unknown option " + command.problem + "\n");
        case CommandAction::MissingArgument:
            return refuse_command_line(console,
                                       "Error: Option " + command.problem + " needs a file name\n");
        case CommandAction::Usage:
            print(console.messages, usage_text());
            return EXIT_USAGE;
        case CommandAction::Convert:
            break;
    }
    if (!command.quiet && !page_to_stdout) {
        print(stdout, banner_text());
    }

    // FAQ: read only, never changed.
    FileHandle faq_file;
    struct stat faq_info {};
    if (!open_input(command.faq_name, faq_file, faq_info)) {
        return fail(console, "open", command.faq_name);
    }

    // Output: the name given with -o or derived from the FAQ's; never the FAQ itself. A file
    // is created unnamed in its directory.
    PageNames names{command.faq_name, command.output_given ? command.output_name
                                                           : derive_output_name(command.faq_name)};
    OutputFile output;
    struct stat output_info {};
    bool output_exists = false;
    if (page_to_stdout) {
        output_exists = open_standard_output(output, names.output_name, output_info);
        if (!output_exists || output_is_file(output_info, faq_info)) {
            return fail(console, "open", names.output_name);
        }
    } else {
        output_exists = existing_file(names.output_name, output_info);
        if (output_exists && output_is_file(output_info, faq_info)) {
            return fail(console, "open", names.output_name);
        }
        remove_temp_file_on_interrupt();
        if (!create_output(output, names.output_name)) {
            return fail(console, "open", names.output_name);
        }
    }

    // Configuration: read only, and never the FAQ or the output in a second role.
    std::string config_name =
        command.config_given ? command.config_name : std::string(DEFAULT_CONFIG_NAME);
    FileHandle config_file;
    struct stat config_info {};
    if (!open_input(config_name, config_file, config_info) || same_file(config_info, faq_info) ||
        (output_exists && output_is_file(output_info, config_info))) {
        return fail(console, "open", config_name);
    }

    // Conversion.
    LineReader config;
    open_reader(config, config_file.fd);
    LineReader faq;
    open_reader(faq, faq_file.fd);
    Writer out;
    open_writer(out, output.file.fd);
    SectionStats stats;
    stats.byte_counts = command.verbose;
    Settings settings;
    switch (run_conversion(config, faq, out, names, stats, settings)) {
        case RunOutcome::ConfigReadFailed:
            return fail(console, "read", config_name);
        case RunOutcome::FaqReadFailed:
            return fail(console, "read", command.faq_name);
        case RunOutcome::WriteFailed:
            return fail(console, "write", names.output_name);
        case RunOutcome::Done:
            break;
    }

    // The page takes the output name only now that it is whole.
    if (!commit_output(output)) {
        return fail(console, "write", names.output_name);
    }

    // What the passes found, for whoever tunes the configuration.
    if (command.verbose) {
        print(stderr, verbose_report(command.faq_name, stats, settings));
    }
    return EXIT_DONE;
}

int main(int argc, char** argv) {
    // The standard library reports exhausted memory by an exception; it ends here, as an error.
    try {
        return convert_main(argc, argv);
    } catch (const std::bad_alloc&) {
        print(stdout, "Error: Out of memory\n");
        return EXIT_ERROR;
    }
}
