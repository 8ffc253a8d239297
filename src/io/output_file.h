// The output of a run: a page that appears under its name only when it has been written
// whole, or standard output and devices, which are written as they stand.
#pragma once

#include <sys/stat.h>

#include <string>

#include "io/files.h"

namespace digweave {

// The page is written into an unnamed (or, where the file system cannot, a randomly named)
// file beside the file it is for, which commit_output puts in place with one rename. Both are
// made, named and renamed in `folder`, opened once, so that a link to a folder of the output's
// path that is changed during the run cannot send any of it elsewhere.
// Standard output, and an output that is a device or a pipe, are written directly.
struct OutputFile {
    std::string name;  // as the user gave it
    // The file the page replaces: `name` with its links followed (links are never replaced).
    std::string path;
    struct stat target {};  // the file the output designates now, when `target_exists`
    bool target_exists = false;
    FileHandle folder;      // the folder of `path`, unless the output is direct
    std::string leaf;       // the last part of `path`: its name in `folder`
    std::string temp_name;  // in `folder`, set while a named temporary file exists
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

// Follows `name` link by link to the file the page is for, and opens its folder. A file that is
// not a regular one (a device, a pipe, whatever a link of /proc designates) is written into
// instead. False for a link that leads nowhere, a loop of links, a directory, and a folder
// that cannot be opened.
bool find_output(OutputFile& output, const std::string& name);
// Makes the temporary file beside output.path; a direct output needs none.
bool create_output(OutputFile& output);
// Takes standard output as the page's stream.
bool open_standard_output(OutputFile& output, const std::string& name);
// Closes the file and gives it the output name; false, with nothing changed, on failure.
bool commit_output(OutputFile& output);
void discard_output(OutputFile& output);

}  // namespace digweave
