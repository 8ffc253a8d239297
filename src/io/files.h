// The files of a run as the system names them: one descriptor owned, an input opened for
// reading only, and the identity test that keeps one file from taking two roles.
#pragma once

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

enum class InputOpened { Done, OpenFailed, CopyFailed };

// As open_input, and "-" (`reading_standard_input`) is standard input. The passes read a FAQ more
// than once, so one that cannot be read again from its start (a pipe, a terminal, standard input
// halfway through a file) is first copied, from where it stands, into an unnamed temporary file in
// $TMPDIR (else /tmp), which `file` then holds; `info` describes the FAQ as named, not the copy.
InputOpened open_faq_input(const std::string& name, bool reading_standard_input, FileHandle& file,
                           struct stat& info);

bool same_file(const struct stat& a, const struct stat& b);

// True when an O_TMPFILE open failed with `error` because the file system has no unnamed
// files (or the kernel does not know them), so that a named file must do instead.
bool lacks_unnamed_files(int error);

// True when `name` designates an existing file (links followed); fills `info`.
bool existing_file(const std::string& name, struct stat& info);

}  // namespace digweave
