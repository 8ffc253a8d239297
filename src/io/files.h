// The files of a run as the system names them: one descriptor owned, an input opened for
// reading only, the identity test that keeps one file from taking two roles, and the signals
// held back while a temporary file's name is being made or removed.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <string>

namespace digweave {

// Owns one file descriptor.
struct FileHandle {
    int fd = -1;
    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();
};

void close_file(FileHandle& file);

// Opens an existing regular file (not a directory) for reading only; fills `info`.
bool open_input(const std::string& name, FileHandle& file, struct stat& info);

// As open_input, and "-" (`reading_standard_input`) is standard input; `info` describes the FAQ
// as named. Nothing of it is read yet.
bool open_faq_input(const std::string& name, bool reading_standard_input, FileHandle& file,
                    struct stat& info);

// The passes read a FAQ more than once, so one that cannot be read again from its start (a pipe,
// a terminal, standard input halfway through a file) is copied, from where it stands, into an
// unnamed temporary file in $TMPDIR (else /tmp), which `file` then holds. False when the copy
// fails.
bool make_faq_rereadable(FileHandle& file);

bool same_file(const struct stat& a, const struct stat& b);

// True when the page would go into the input: the same regular file, or the same pipe or FIFO
// (whose bytes the run would read back, or wait for). A device or a terminal is no input's file.
bool output_is_input(const struct stat& output, const struct stat& input);

// True when an O_TMPFILE open failed with `error` because the file system has no unnamed
// files (or the kernel does not know them), so that a named file must do instead.
bool lacks_unnamed_files(int error);

// True when `name` designates an existing file (links followed); fills `info`.
bool existing_file(const std::string& name, struct stat& info);

// The signals whose default action ends the process and that a handler can catch, but for the
// faults of the program itself (SIGSEGV, SIGABRT and the like); the real-time signals with them.
sigset_t ending_signals();

// Holds the ending signals back for its lifetime, so that none ends the process between making a
// temporary file's name and removing it or making it known to the signal handler.
struct SignalsHeld {
    sigset_t old_mask{};
    SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld();
};

}  // namespace digweave
