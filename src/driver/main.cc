// digweave: turns a FAQ in digest form into one HTML page.
//
// The steps, in order; the first that fails prints its message and ends the run with
// nothing on disk changed: arguments, banner, FAQ, output, configuration, conversion,
// and last the page put in place under its name.

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/files.h"
#include "driver/line_input.h"
#include "driver/run.h"
#include "driver/writer.h"

using namespace digweave;

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_ERROR = 1;
constexpr int EXIT_USAGE = 2;

void print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int fail(std::string_view what, std::string_view name) {
    std::string message = "Error: Unable to ";
    message += what;
    message += " ";
    message += name;
    message += "\n";
    print(message);
    return EXIT_ERROR;
}

}  // namespace

static int convert_main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    CommandLine command = parse_command_line(arguments);
    if (command.action == CommandAction::Usage) {
        print(usage_text());
        return EXIT_USAGE;
    }
    print(banner_text());

    // FAQ: read only, never changed.
    FileHandle faq_file;
    struct stat faq_info {};
    if (!open_input(command.faq_name, faq_file, faq_info)) {
        return fail("open", command.faq_name);
    }

    // Output: refused when it is the FAQ itself, created unnamed in its directory.
    PageNames names{command.faq_name, derive_output_name(command.faq_name)};
    struct stat output_info {};
    bool output_exists = existing_file(names.output_name, output_info);
    if (output_exists && same_file(output_info, faq_info)) {
        return fail("open", names.output_name);
    }
    remove_temp_file_on_interrupt();
    OutputFile output;
    if (!create_output(output, names.output_name)) {
        return fail("open", names.output_name);
    }

    // Configuration: read only, and never the FAQ or the output in a second role.
    std::string config_name =
        command.config_given ? command.config_name : std::string(DEFAULT_CONFIG_NAME);
    FileHandle config_file;
    struct stat config_info {};
    if (!open_input(config_name, config_file, config_info) || same_file(config_info, faq_info) ||
        (output_exists && same_file(config_info, output_info))) {
        return fail("open", config_name);
    }

    // Conversion.
    LineReader config;
    open_reader(config, config_file.fd);
    LineReader faq;
    open_reader(faq, faq_file.fd);
    Writer out;
    open_writer(out, output.file.fd);
    SectionStats stats;
    switch (run_conversion(config, faq, out, names, stats)) {
        case RunOutcome::ConfigReadFailed:
            return fail("read", config_name);
        case RunOutcome::FaqReadFailed:
            return fail("read", command.faq_name);
        case RunOutcome::WriteFailed:
            return fail("write", names.output_name);
        case RunOutcome::Done:
            break;
    }

    // The page takes the output name only now that it is whole.
    if (!commit_output(output)) {
        return fail("write", names.output_name);
    }
    return EXIT_DONE;
}

int main(int argc, char** argv) {
    // The standard library reports exhausted memory by an exception; it ends here, as an error.
    try {
        return convert_main(argc, argv);
    } catch (const std::bad_alloc&) {
        print("Error: Out of memory\n");
        return EXIT_ERROR;
    }
}
