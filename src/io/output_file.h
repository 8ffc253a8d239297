// The output of a run: a page that appears under its name only when it has been written
// whole, or standard output and devices, which are written as they stand.
#pragma once

#include <sys/stat.h>

#include <string>

#include "io/files.h"

namespace digweave {

// The page is written into an unnamed (or, where the file system cannot, a randomly named)
// file in the output's directory, which commit_output puts in place with one rename.
// Standard output, and an output name that is a device or a pipe, are written directly.
struct OutputFile {
    std::string name;
    std::string temp_name;  // set while a named temporary file exists
    FileHandle file;
    bool direct = false;  // written in place: never renamed, nothing to remove on failure
    bool committed = false;
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();
};

// Makes each signal that ends the process by default and can be caught (but for the faults of
// the program itself, such as SIGSEGV) remove a named temporary file of the output before the
// process ends by that signal; signals that were ignored stay ignored.
void remove_temp_file_on_signal();

bool create_output(OutputFile& output, const std::string& name);
// Takes standard output as the page's stream; fills `info` with what it designates.
bool open_standard_output(OutputFile& output, const std::string& name, struct stat& info);
// Closes the file and gives it the output name; false, with nothing changed, on failure.
bool commit_output(OutputFile& output);
void discard_output(OutputFile& output);

}  // namespace digweave
