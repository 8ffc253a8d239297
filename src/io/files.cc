#include "io/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

InputOpened open_faq_input(const std::string& name, bool reading_standard_input, FileHandle& file,
                           struct stat& info) {
    FileHandle named;
    if (reading_standard_input) {
        named.fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (named.fd < 0 || ::fstat(named.fd, &info) != 0 || S_ISDIR(info.st_mode)) {
            return InputOpened::OpenFailed;
        }
    } else if (!open_input(name, named, info)) {
        return InputOpened::OpenFailed;
    }
    // Read again from its start only where it starts at the first byte and can go back there.
    if (::lseek(named.fd, 0, SEEK_CUR) == 0) {
        close_file(file);
        file.fd = named.fd;
        // cppcheck-suppress unreadVariable ; the destructor reads -1 and leaves `file` open
        named.fd = -1;
        return InputOpened::Done;
    }
    FileHandle copy;
    copy.fd = open_unnamed_temp_file();
    if (copy.fd < 0 || !copy_rest(named.fd, copy.fd)) {
        return InputOpened::CopyFailed;
    }
    close_file(file);
    file.fd = copy.fd;
    // cppcheck-suppress unreadVariable ; the destructor reads -1 and leaves `file` open
    copy.fd = -1;
    return InputOpened::Done;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool lacks_unnamed_files(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool existing_file(const std::string& name, struct stat& info) {
    return ::stat(name.c_str(), &info) == 0;
}

}  // namespace digweave
