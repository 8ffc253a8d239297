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

// The last part of a name, after its last "/".
std::string leaf_of(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A name in the output's folder that no one can guess: 16 random hex digits.
std::string random_temp_name() {
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        return {};
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string result = ".digweave-";
    for (unsigned char b : bytes) {
        result += HEX[b >> 4];
        result += HEX[b & 15];
    }
    result += ".tmp";
    return result;
}

// The run's named temporary file while one exists, for the signal handler: the one global of
// the program, since a signal handler can reach nothing else. `name` points into
// OutputFile::temp_name and `folder` is OutputFile::folder's descriptor; both are set and
// cleared only while the ending signals are held, and neither changes while it is published.
struct PublishedTemp {
    std::atomic<int> folder{-1};
    std::atomic<const char*> name{nullptr};
};
PublishedTemp published_temp;
static_assert(std::atomic<const char*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "used from a signal handler");

extern "C" void remove_temp_file_and_end(int signal_number) {
    const char* name = published_temp.name.exchange(nullptr);
    if (name != nullptr) {
        ::unlinkat(published_temp.folder.load(), name, 0);
    }
    // The handler was reset on entry: the signal, raised again, ends the process as it would
    // have without the handler once this returns.
    ::raise(signal_number);
}

void publish_temp_name(const OutputFile& output) {
    published_temp.folder.store(output.folder.fd);
    published_temp.name.store(output.temp_name.c_str());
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

namespace {

// Opens the folder of output.path, in which the page is made and renamed, and checks there that
// the file the page replaces is still the one that the links led to (or still absent).
bool open_folder(OutputFile& output) {
    output.leaf = leaf_of(output.path);
    if (output.leaf.empty()) {
        return false;
    }
    output.folder.fd = ::open(directory_of(output.path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (output.folder.fd < 0) {
        return false;
    }
    struct stat in_folder {};
    if (::fstatat(output.folder.fd, output.leaf.c_str(), &in_folder, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT && !output.target_exists;
    }
    return output.target_exists && same_file(in_folder, output.target);
}

}  // namespace

bool find_output(OutputFile& output, const std::string& name) {
    output.name = name;
    output.path = name;
    std::string path = name;
    struct stat found {};
    bool exists = true;
    bool through_proc = false;
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &found) != 0) {
            // Only the name itself may be new: a link that leads nowhere would have the page
            // made wherever the link's maker chose.
            if (errno != ENOENT || links > 0) {
                return false;
            }
            exists = false;
            break;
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
    if (exists) {
        if (S_ISDIR(found.st_mode)) {
            return false;
        }
        output.target = found;
        output.target_exists = true;
        // A rename would put a regular file in the place of /dev/null or of a pipe.
        output.direct = through_proc || !S_ISREG(found.st_mode);
        if (output.direct) {
            return true;
        }
    }
    output.path = path;
    return open_folder(output);
}

bool create_output(OutputFile& output) {
    if (output.direct) {
        return open_direct(output);
    }
    int fd = ::openat(output.folder.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        output.file.fd = fd;
        return true;
    }
    if (!lacks_unnamed_files(errno)) {
        return false;
    }
    // No unnamed files here: an exclusively created random name instead.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp = random_temp_name();
        if (temp.empty()) {
            return false;
        }
        SignalsHeld held;
        fd =
            ::openat(output.folder.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
        std::string temp = random_temp_name();
        if (temp.empty()) {
            return false;
        }
        SignalsHeld held;
        if (::linkat(AT_FDCWD, proc_path.c_str(), output.folder.fd, temp.c_str(),
                     AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(output.file.fd, "", output.folder.fd, temp.c_str(), AT_EMPTY_PATH) == 0) {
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
    if (::renameat(output.folder.fd, output.temp_name.c_str(), output.folder.fd,
                   output.leaf.c_str()) != 0) {
        discard_output(output);
        return false;
    }
    published_temp.name.store(nullptr);
    output.temp_name.clear();
    output.committed = true;
    return true;
}

void discard_output(OutputFile& output) {
    close_file(output.file);
    if (!output.temp_name.empty()) {
        SignalsHeld held;
        ::unlinkat(output.folder.fd, output.temp_name.c_str(), 0);
        published_temp.name.store(nullptr);
        output.temp_name.clear();
    }
}

OutputFile::~OutputFile() {
    if (!committed) {
        discard_output(*this);
    }
}

}  // namespace digweave
