#include "io/files.h"

#include <fcntl.h>
#include <unistd.h>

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

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool existing_file(const std::string& name, struct stat& info) {
    return ::stat(name.c_str(), &info) == 0;
}

}  // namespace digweave
