#include "io/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace digweave {

FileHandle::~FileHandle() {
    close_file(*this);
}

void close_file(FileHandle& file) {
    if (file.fd >= 0) {
        ::close(file.fd);
        file.fd = -1;
    }
}

bool open_input(const std::string& name, FileHandle& file, struct stat& info) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    close_file(file);
    file.fd = fd;
    return true;
}

namespace {

// Read and written at a time while a FAQ is copied.
constexpr std::size_t COPY_BLOCK = std::size_t{512} * 1024;

// An unnamed file in $TMPDIR (else /tmp): nothing of it is left however the run ends. Where
// the file system has no unnamed files, a file that is named only until it is open.
int open_unnamed_temp_file() {
    const char* directory = std::getenv("TMPDIR");
    std::string folder = (directory != nullptr && *directory != '\0') ? directory : "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || !lacks_unnamed_files(errno)) {
        return fd;
    }
    std::string name = folder + "/.digweave-input-XXXXXX";
    SignalsHeld held;
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::unlink(name.c_str());
    }
    return fd;
}

bool write_whole(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies what is left of `from` into `to`; false on a read or a write error.
bool copy_rest(int from, int to) {
    std::unique_ptr<char[]> block(new char[COPY_BLOCK]);
    for (;;) {
        ssize_t n = ::read(from, block.get(), COPY_BLOCK);
        if (n == 0) {
            return ::lseek(to, 0, SEEK_SET) == 0;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (!write_whole(to, block.get(), static_cast<std::size_t>(n))) {
            return false;
        }
    }
}

}  // namespace

bool open_faq_input(const std::string& name, bool reading_standard_input, FileHandle& file,
                    struct stat& info) {
    if (!reading_standard_input) {
        return open_input(name, file, info);
    }
    FileHandle opened;
    opened.fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (opened.fd < 0 || ::fstat(opened.fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    close_file(file);
    file.fd = opened.fd;
    // cppcheck-suppress unreadVariable ; the destructor reads -1 and leaves `file` open
    opened.fd = -1;
    return true;
}

bool make_faq_rereadable(FileHandle& file) {
    // Read again from its start only where it starts at the first byte and can go back there.
    if (::lseek(file.fd, 0, SEEK_CUR) == 0) {
        return true;
    }
    FileHandle copy;
    copy.fd = open_unnamed_temp_file();
    if (copy.fd < 0 || !copy_rest(file.fd, copy.fd)) {
        return false;
    }
    close_file(file);
    file.fd = copy.fd;
    // cppcheck-suppress unreadVariable ; the destructor reads -1 and leaves `file` open
    copy.fd = -1;
    return true;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool output_is_input(const struct stat& output, const struct stat& input) {
    return (S_ISREG(output.st_mode) || S_ISFIFO(output.st_mode)) && same_file(output, input);
}

bool lacks_unnamed_files(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool existing_file(const std::string& name, struct stat& info) {
    return ::stat(name.c_str(), &info) == 0;
}

namespace {

// Those that end the process by default, but for the faults of the program itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP), which the sanitizers and a core dump must
// see untouched.
constexpr int ENDING_SIGNALS[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                                  SIGTERM,   SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                                  SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSTKFLT};

}  // namespace

sigset_t ending_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal_number : ENDING_SIGNALS) {
        sigaddset(&signals, signal_number);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        sigaddset(&signals, signal_number);
    }
    return signals;
}

SignalsHeld::SignalsHeld() {
    sigset_t held = ending_signals();
    ::sigprocmask(SIG_BLOCK, &held, &old_mask);
}

SignalsHeld::~SignalsHeld() {
    ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
}

}  // namespace digweave
