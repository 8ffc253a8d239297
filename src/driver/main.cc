// digweave: turns a FAQ in digest form into one HTML page.
//
// The steps, in order; the first that fails prints its message and ends the run with
// nothing on disk changed: command line, banner, FAQ, output, configuration, conversion,
// and last the page put in place under its name.

#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/command_line.h"
#include "driver/files.h"
#include "driver/line_input.h"
#include "driver/report.h"
#include "driver/run.h"
#include "driver/write_behind.h"
#include "driver/writer.h"
#include "sections/toc.h"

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

// glibc grows each thread's heap in small steps and maps large blocks apart, and each such
// step takes the process's memory-map lock, which stalls every other thread's page faults:
// with threads, heaps grow in large steps (untouched room costs no memory) and hold blocks
// of a few MiB.
void tune_heaps_for_threads(const BodyChunking& chunking) {
#if defined(__GLIBC__)
    constexpr int HEAP_STEP = 16 << 20;
    constexpr int MAPPED_FROM = 4 << 20;
    if (chunking.workers > 0) {
        mallopt(M_TOP_PAD, HEAP_STEP);
        mallopt(M_MMAP_THRESHOLD, MAPPED_FROM);
    }
#else
    (void)chunking;
#endif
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
    Settings settings;
    TocTable toc;
    BodyChunking chunking = chunking_for_this_machine(static_cast<std::uint64_t>(faq_info.st_size));
    tune_heaps_for_threads(chunking);
    // The threads for every pass, started before any of them faults its memory in.
    Crew crew;
    chunking.crew = &crew;
    start_crew(crew, chunking.workers);
    // A large page goes to disk while it is made: most of it, rather than all of it, at the end.
    WriteBehind behind;
    if (chunking.workers > 0 && start_write_behind(behind, output.file.fd)) {
        out.published = &behind.handed_over;
    }
    RunOutcome outcome = run_conversion(config, faq, out, names, chunking, stats, settings, toc);
    stop_write_behind(behind);
    out.published = nullptr;
    switch (outcome) {
        case RunOutcome::ConfigReadFailed:
            return fail(console, "read", config_name);
        case RunOutcome::FaqReadFailed:
            return fail(console, "read", command.faq_name);
        case RunOutcome::WriteFailed:
            return fail(console, "write", names.output_name);
        case RunOutcome::Done:
            break;
    }

    // The page takes the output name only now that it is whole. A large table of contents
    // takes milliseconds to give back: that is done meanwhile, where threads are in use.
    std::thread freeing;
    if (chunking.workers > 0) {
        try {
            freeing = std::thread(free_toc, std::ref(toc));
        } catch (const std::system_error&) {
            // Freed at the end, as any other memory.
        }
    }
    bool committed = commit_output(output);
    if (freeing.joinable()) {
        freeing.join();
    }
    if (!committed) {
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
