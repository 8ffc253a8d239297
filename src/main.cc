// digweave: turns a FAQ in digest form into one HTML page.
//
// The steps, in order; the first that fails prints its message and ends the run with
// nothing on disk changed: command line, banner, FAQ, output, configuration, conversion,
// and last the page put in place under its name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/report.h"
#include "cli/suggest.h"
#include "convert.h"
#include "faq/survey.h"
#include "io/files.h"
#include "io/line_reader.h"
#include "io/output_file.h"
#include "io/page_writer.h"

using namespace digweave;

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_ERROR = 1;
constexpr int EXIT_USAGE = 2;

// Where the run's messages go; a null stream is one that nothing may be written to.
struct Console {
    std::FILE* messages = nullptr;  // banner, errors, usage
    std::FILE* report = nullptr;    // the -v report
};

void print(std::FILE* stream, std::string_view text) {
    if (stream != nullptr) {
        std::fwrite(text.data(), 1, text.size(), stream);
    }
}

int fail(const Console& console, std::string_view what, std::string_view name) {
    std::string message = "Error: Unable to ";
    message += what;
    message += " ";
    message += name;
    message += "\n";
    print(console.messages, message);
    return EXIT_ERROR;
}

// The help and version texts are what such a run puts out: one that cannot write them (a full
// disk, a closed standard output) has failed.
int print_output(const Console& console, std::string_view text) {
    print(stdout, text);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return EXIT_DONE;
    }
    Console errors;
    errors.messages = console.report;
    return fail(errors, "write", STANDARD_OUTPUT_NAME);
}

int refuse_command_line(const Console& console, std::string_view message) {
    print(console.messages, message);
    print(console.messages, usage_text());
    return EXIT_USAGE;
}

std::string config_name_of(const CommandLine& command) {
    return command.config_given ? command.config_name : std::string(DEFAULT_CONFIG_NAME);
}

// True when messages written to the stream change none of the `inputs` and do not go into
// the page (`output`, when it exists). A closed stream takes none either: a file that the run
// opens would take its number.
bool stream_is_safe(int fd, const std::vector<struct stat>& inputs, const struct stat* output) {
    struct stat stream {};
    if (::fstat(fd, &stream) != 0) {
        return false;
    }
    if (output != nullptr && same_file(stream, *output)) {
        return false;
    }
    // Only a file can be changed by what is written to it: a terminal or a pipe that is also
    // standard input is not.
    for (const struct stat& input : inputs) {
        if (S_ISREG(input.st_mode) && same_file(stream, input)) {
            return false;
        }
    }
    return true;
}

// Whether `info` is one of the FAQ's files, and whether the output would go into one.
bool is_one_of(const struct stat& info, const std::vector<struct stat>& faq) {
    for (const struct stat& file : faq) {
        if (same_file(info, file)) {
            return true;
        }
    }
    return false;
}

bool output_is_one_of(const struct stat& output, const std::vector<struct stat>& faq) {
    for (const struct stat& file : faq) {
        if (output_is_input(output, file)) {
            return true;
        }
    }
    return false;
}

// What `name` designates, for the FAQ standard input; false when it designates nothing.
bool designated(std::string_view name, bool standard_input, struct stat& info) {
    return standard_input ? ::fstat(STDIN_FILENO, &info) == 0
                          : existing_file(std::string(name), info);
}

// Messages go to standard output, or to standard error while the page takes standard output.
// A stream that is the FAQ, the configuration or the output (a shell's ">> faq.txt") takes
// nothing: they go to the other stream if that one is safe, else nowhere.
Console choose_console(const CommandLine& command) {
    bool page_to_stdout = page_to_standard_output(command);
    std::vector<struct stat> inputs;
    struct stat output {};
    bool output_known = false;
    if (command.action == CommandAction::Convert) {
        struct stat info {};
        for (const std::string& faq : command.faq_names) {
            if (designated(faq, faq == STANDARD_INPUT_NAME, info)) {
                inputs.push_back(info);
            }
        }
        if (designated(config_name_of(command), false, info)) {
            inputs.push_back(info);
        }
        output_known = !page_to_stdout && designated(output_name_of(command), false, output);
    }
    const struct stat* page = output_known ? &output : nullptr;
    std::FILE* out =
        !page_to_stdout && stream_is_safe(STDOUT_FILENO, inputs, page) ? stdout : nullptr;
    std::FILE* err = stream_is_safe(STDERR_FILENO, inputs, page) ? stderr : nullptr;
    Console console;
    console.messages = out != nullptr ? out : err;
    console.report = err != nullptr ? err : out;
    return console;
}

// A trial page of the FAQ, written to `sink` (/dev/null), for what it counts; false when the
// FAQ could not be read again.
bool try_page(int faq_fd, int sink, const std::string& config_text, SectionStats& stats,
              Settings& settings) {
    if (::lseek(faq_fd, 0, SEEK_SET) != 0) {
        return false;
    }
    LineReader config;
    open_memory_reader(config, config_text);
    LineReader faq;
    open_reader(faq, faq_fd);
    Writer out;
    open_writer(out, sink);
    RunNotes notes;
    notes.stats.byte_counts = false;
    RunOutcome outcome = run_conversion(config, faq, out, PageNames{}, notes, settings);
    stats = notes.stats;
    return outcome != RunOutcome::FaqReadFailed;
}

// The trial pages behind the suggestion's HEADINGS: the FAQ's page with each form tried, and
// where the page has a preamble and the headings are few enough, with a table of contents
// made of them. False when the FAQ could not be read again.
bool try_heading_forms(int faq_fd, std::string_view suggestion, std::vector<HeadingTrial>& trials) {
    FileHandle sink;
    sink.fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink.fd < 0) {
        return true;  // no trial: the suggestion keeps the digest's headings
    }
    for (HeadingForm form : TRIED_HEADING_FORMS) {
        SectionStats stats;
        Settings settings;
        if (!try_page(faq_fd, sink.fd, heading_trial_config(suggestion, form, false), stats,
                      settings)) {
            return false;
        }
        HeadingTrial trial{form, stats.subject_lines, stats.near_misses, 0};
        bool preamble = settings.preamble == SectionMode::Include;
        if (trial.headings > 0 && within_heading_bounds(stats.subject_lines, stats.subject_bytes)) {
            std::string config = heading_trial_config(suggestion, form, true);
            if (preamble) {
                if (!try_page(faq_fd, sink.fd, config, stats, settings)) {
                    return false;
                }
                trial.named = stats.preamble_lines_linked;
            }
            // Matched loosely, in contents messages too, whatever the preamble.
            if (!try_page(faq_fd, sink.fd, config + "TOC_LOOSE_MATCH\n", stats, settings)) {
                return false;
            }
            trial.loose_named = stats.preamble_lines_linked;
            trial.loose_headings = stats.subject_lines - stats.loose.headings_unnamed;
        }
        trials.push_back(trial);
    }
    return true;
}

// --suggest-config: the FAQ read once (a FAQ that cannot be read twice copied first, for the
// look at the lines where a posting may begin), a configuration for it on standard output,
// and the messages on standard error. Neither stream may be the FAQ: standard output that is
// refuses the run before the FAQ is read, standard error that is takes no message.
int suggest_main(const CommandLine& command) {
    bool standard_input = command.faq_name == STANDARD_INPUT_NAME;
    std::vector<struct stat> faq(1);
    if (!designated(command.faq_name, standard_input, faq.front())) {
        faq.clear();
    }
    Console console;
    console.messages = stream_is_safe(STDERR_FILENO, faq, nullptr) ? stderr : nullptr;
    console.report = console.messages;
    FileHandle faq_file;
    struct stat faq_info {};
    if (standard_input) {
        faq_file.fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (faq_file.fd >= 0 && ::fstat(faq_file.fd, &faq_info) != 0) {
            close_file(faq_file);
        }
    } else if (!open_input(command.faq_name, faq_file, faq_info)) {
        return fail(console, "open", command.faq_name);
    }
    if (faq_file.fd < 0) {
        return fail(console, "open", command.faq_name);
    }
    if (!stream_is_safe(STDOUT_FILENO, {faq_info}, nullptr)) {
        return fail(console, "open", STANDARD_OUTPUT_NAME);
    }
    // Where a posting may begin, the lines after it are read again from the file.
    if (!make_faq_rereadable(faq_file)) {
        return fail(console, "read", command.faq_name);
    }
    LineReader faq_text;
    open_reader(faq_text, faq_file.fd);
    FaqSurvey survey = survey_faq(faq_text);
    if (survey.failed) {
        return fail(console, "read", command.faq_name);
    }
    // How the body's questions are written: each form's page tried, the best one suggested.
    std::vector<HeadingTrial> trials;
    if (!try_heading_forms(faq_file.fd, suggest_config(command.faq_name, survey, {}, false),
                           trials)) {
        return fail(console, "read", command.faq_name);
    }
    print(stdout, suggest_config(command.faq_name, survey, chosen_heading_form(trials)));
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? EXIT_DONE : EXIT_ERROR;
}

int convert_main(int argc, char** argv, Console& console) {
    // Command line: options, then the FAQ and the configuration.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    CommandLine command = parse_command_line(arguments);
    console = choose_console(command);
    switch (command.action) {
        case CommandAction::Help:
            return print_output(console, help_text());
        case CommandAction::Version:
            return print_output(console, version_text());
        case CommandAction::UnknownOption:
            return refuse_command_line(console, "Error: Unknown option " + command.problem + "\n");
        case CommandAction::MissingArgument:
            return refuse_command_line(console,
                                       "Error: Option " + command.problem + " needs a file name\n");
        case CommandAction::StandardInputTwice:
            return refuse_command_line(console, "Error: Only one FAQ can be \"" + command.problem +
                                                    "\" (standard input)\n");
        case CommandAction::Usage:
            print(console.messages, usage_text());
            return EXIT_USAGE;
        case CommandAction::SuggestConfig:
            return suggest_main(command);
        case CommandAction::Convert:
            break;
    }
    if (!command.quiet && console.messages == stdout) {
        print(stdout, banner_text());
    }

    // FAQ: read only, never changed; "-" is standard input. Its files are all opened first.
    const std::vector<std::string>& faq_names = command.faq_names;
    std::vector<FileHandle> faq_files(faq_names.size());
    std::vector<struct stat> faq_infos(faq_names.size());
    for (std::size_t i = 0; i < faq_names.size(); ++i) {
        if (!open_faq_input(faq_names[i], faq_names[i] == STANDARD_INPUT_NAME, faq_files[i],
                            faq_infos[i])) {
            return fail(console, "open", faq_names[i]);
        }
    }

    // Output: the name given with -o or derived from the FAQ's, its links followed; never the
    // FAQ itself, nor the pipe it comes through, which is why it is found before the FAQ is read.
    PageNames names{command.faq_name, output_name_of(command),
                    std::vector<std::string>(faq_names.begin() + 1, faq_names.end())};
    OutputFile output;
    bool page_to_stdout = page_to_standard_output(command);
    bool found = page_to_stdout ? open_standard_output(output, names.output_name)
                                : find_output(output, names.output_name);
    if (!found || (output.target_exists && output_is_one_of(output.target, faq_infos))) {
        return fail(console, "open", names.output_name);
    }

    // A FAQ that cannot be read twice is copied first.
    for (std::size_t i = 0; i < faq_names.size(); ++i) {
        if (!make_faq_rereadable(faq_files[i])) {
            return fail(console, "read", faq_names[i]);
        }
    }

    // A file is created unnamed beside the file the page replaces.
    if (!page_to_stdout) {
        remove_temp_file_on_signal();
        if (!create_output(output)) {
            return fail(console, "open", names.output_name);
        }
    }

    // Configuration: read only, and never the FAQ or the output in a second role.
    std::string config_name = config_name_of(command);
    FileHandle config_file;
    struct stat config_info {};
    if (!open_input(config_name, config_file, config_info) || is_one_of(config_info, faq_infos) ||
        (output.target_exists && output_is_input(output.target, config_info))) {
        return fail(console, "open", config_name);
    }

    // Conversion.
    LineReader config;
    open_reader(config, config_file.fd);
    std::vector<int> faq_fds(faq_files.size());
    for (std::size_t i = 0; i < faq_files.size(); ++i) {
        faq_fds[i] = faq_files[i].fd;
    }
    LineReader faq;
    open_reader_files(faq, faq_fds);
    Writer out;
    open_writer(out, output.file.fd);
    RunNotes notes;
    notes.stats.byte_counts = command.verbose;
    Settings settings;
    RunOutcome outcome = run_conversion(config, faq, out, names, notes, settings);
    if (outcome != RunOutcome::ConfigReadFailed) {
        print(console.report, config_warnings(config_name, notes.config));
    }
    switch (outcome) {
        case RunOutcome::ConfigReadFailed:
            return fail(console, "read", config_name);
        case RunOutcome::FaqReadFailed:
            return fail(console, "read", faq_names[faq.file]);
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
        print(console.report, verbose_report(faq_names, notes.stats, settings));
    }
    return EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
    Console console;
    // The standard library reports exhausted memory by an exception; it ends here, as an error.
    try {
        return convert_main(argc, argv, console);
    } catch (const std::bad_alloc&) {
        print(console.messages, "Error: Out of memory\n");
        return EXIT_ERROR;
    }
}
