#include "io/output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace digweave {

namespace {

std::string directory_of(const std::string& name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return name.substr(0, slash);
}

// A name in the output's directory that no one can guess: 16 random hex digits.
std::string random_temp_name(const std::string& name) {
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        return {};
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string result = directory_of(name) + "/.digweave-";
    for (unsigned char b : bytes) {
        result += HEX[b >> 4];
        result += HEX[b & 15];
    }
    result += ".tmp";
    return result;
}

// The name of the run's named temporary file while one exists, for the signal handler: the
// one global of the program, since a signal handler can reach nothing else. It points into
// OutputFile::temp_name, which does not change while it is published.
std::atomic<const char*> published_temp_name{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "used from a signal handler");

// The signals whose default action ends the process and that a handler can catch, but for the
// faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP),
// which the sanitizers and a core dump must see untouched. The real-time signals join them.
constexpr int ENDING_SIGNALS[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                                  SIGTERM,   SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                                  SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSTKFLT};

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

extern "C" void remove_temp_file_and_end(int signal_number) {
    const char* name = published_temp_name.exchange(nullptr);
    if (name != nullptr) {
        ::unlink(name);
    }
    // The handler was reset on entry: the signal, raised again, ends the process as it would
    // have without the handler once this returns.
    ::raise(signal_number);
}

// Holds the ending signals back while a temporary name and its published copy disagree.
struct SignalsHeld {
    sigset_t old_mask{};
    SignalsHeld() {
        sigset_t held = ending_signals();
        ::sigprocmask(SIG_BLOCK, &held, &old_mask);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_mask, nullptr); }
};

void publish_temp_name(const OutputFile& output) {
    published_temp_name.store(output.temp_name.c_str());
}

mode_t ordinary_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

void remove_temp_file_on_signal() {
    sigset_t signals = ending_signals();
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&signals, signal_number) != 1) {
            continue;
        }
        struct sigaction action {};
        if (::sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) {
            continue;
        }
        action = {};
        action.sa_handler = remove_temp_file_and_end;
        action.sa_flags = SA_RESETHAND;
        action.sa_mask = signals;
        ::sigaction(signal_number, &action, nullptr);
    }
}

namespace {

// The kernel's own limit on the links of one name.
constexpr int MAX_LINKS = 40;

// The links of /proc (/proc/self/fd/N, which /dev/stdout names) designate open files rather
// than names: only the system can follow them.
bool in_proc(const std::string& directory) {
    struct statfs info {};
    return ::statfs(directory.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

bool read_link(const std::string& link, std::string& target) {
    std::vector<char> buffer(256);
    while (true) {
        ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length <= 0) {
            return false;
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Opens what the output's name designates to be written into, where the page cannot be renamed
// into place; it must still be the file that find_output found.
bool open_direct(OutputFile& output) {
    int fd = ::open(output.name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    output.file.fd = fd;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !same_file(opened, output.target)) {
        close_file(output.file);
        return false;
    }
    // A regular file reached through /proc is a stream that the caller opened (">" or ">>"):
    // the page goes after what it holds rather than over it.
    if (S_ISREG(opened.st_mode)) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0) {
            close_file(output.file);
            return false;
        }
    }
    return true;
}

}  // namespace

bool find_output(OutputFile& output, const std::string& name) {
    output.name = name;
    output.path = name;
    std::string path = name;
    struct stat found {};
    bool through_proc = false;
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &found) != 0) {
            // Only the name itself may be new: a link that leads nowhere would have the page
            // made wherever the link's maker chose.
            return errno == ENOENT && links == 0;
        }
        if (!S_ISLNK(found.st_mode)) {
            // The system follows the links once more itself, so that its protections hold (a
            // link that another user planted in a shared folder is not followed).
            struct stat reached {};
            if (links > 0 && (!existing_file(name, reached) || !same_file(reached, found))) {
                return false;
            }
            break;
        }
        std::string directory = directory_of(path);
        if (in_proc(directory)) {
            through_proc = true;
            if (!existing_file(name, found)) {
                return false;
            }
            break;
        }
        std::string target;
        if (links == MAX_LINKS || !read_link(path, target)) {
            return false;
        }
        // A relative target is relative to the link's own directory.
        if (target[0] != '/') {
            target.insert(0, 1, '/');
            target.insert(0, directory);
        }
        path = std::move(target);
    }
    if (S_ISDIR(found.st_mode)) {
        return false;
    }
    output.target = found;
    output.target_exists = true;
    // A rename would put a regular file in the place of /dev/null or of a pipe.
    output.direct = through_proc || !S_ISREG(found.st_mode);
    if (!output.direct) {
        output.path = path;
    }
    return true;
}

bool create_output(OutputFile& output) {
    if (output.direct) {
        return open_direct(output);
    }
    std::string directory = directory_of(output.path);
    int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        output.file.fd = fd;
        return true;
    }
    if (!lacks_unnamed_files(errno)) {
        return false;
    }
    // No unnamed files here: an exclusively created random name instead.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp = random_temp_name(output.path);
        if (temp.empty()) {
            return false;
        }
        SignalsHeld held;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            output.file.fd = fd;
            output.temp_name = temp;
            publish_temp_name(output);
            if (::fchmod(fd, ordinary_mode()) != 0) {
                discard_output(output);
                return false;
            }
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool open_standard_output(OutputFile& output, const std::string& name) {
    output.name = name;
    output.path = name;
    // A copy of the descriptor, so that closing the page reports what closing it reports.
    int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    output.file.fd = fd;
    output.direct = true;
    output.target_exists = ::fstat(fd, &output.target) == 0;
    return output.target_exists;
}

namespace {

// Gives the unnamed file a random name beside the output, so that a rename can replace it.
bool name_unnamed_file(OutputFile& output) {
    std::string proc_path = "/proc/self/fd/" + std::to_string(output.file.fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp = random_temp_name(output.path);
        if (temp.empty()) {
            return false;
        }
        SignalsHeld held;
        if (::linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(output.file.fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) {
            output.temp_name = temp;
            publish_temp_name(output);
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

}  // namespace

bool commit_output(OutputFile& output) {
    if (output.file.fd < 0) {
        return false;
    }
    if (output.direct) {
        int fd = output.file.fd;
        output.file.fd = -1;
        output.committed = ::close(fd) == 0;
        return output.committed;
    }
    if (output.temp_name.empty() && !name_unnamed_file(output)) {
        discard_output(output);
        return false;
    }
    int fd = output.file.fd;
    output.file.fd = -1;
    if (::close(fd) != 0) {
        discard_output(output);
        return false;
    }
    SignalsHeld held;
    if (::rename(output.temp_name.c_str(), output.path.c_str()) != 0) {
        discard_output(output);
        return false;
    }
    published_temp_name.store(nullptr);
    output.temp_name.clear();
    output.committed = true;
    return true;
}

void discard_output(OutputFile& output) {
    close_file(output.file);
    if (!output.temp_name.empty()) {
        SignalsHeld held;
        ::unlink(output.temp_name.c_str());
        published_temp_name.store(nullptr);
        output.temp_name.clear();
    }
}

OutputFile::~OutputFile() {
    if (!committed) {
        discard_output(*this);
    }
}

}  // namespace digweave
