// Preloaded by the fault tests: open() and openat() with O_TMPFILE fail as on a file system
// without unnamed files, so that the program takes its named temporary files instead. With
// NO_TMPFILE_SIGNAL set to a signal number, that signal is raised right after each named
// temporary file is made (an exclusive create, or mkostemp), as if it came in the moment before
// the program removes the file or tells its signal handler of it.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>

namespace {

using OpenAtFunction = int (*)(int, const char*, int, ...);
using MkostempFunction = int (*)(char*, int);

void signal_after_creating(int fd) {
    const char* number = std::getenv("NO_TMPFILE_SIGNAL");
    if (fd >= 0 && number != nullptr && *number != '\0') {
        int saved = errno;
        std::raise(std::atoi(number));
        errno = saved;
    }
}

// open(path) is openat(AT_FDCWD, path): every wrapper calls the C library's openat.
int open_without_tmpfile(int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    auto real_openat = reinterpret_cast<OpenAtFunction>(dlsym(RTLD_NEXT, "openat"));
    if (real_openat == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    int fd = real_openat(folder, path, flags, mode);
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
        signal_after_creating(fd);
    }
    return fd;
}

mode_t mode_argument(int flags, va_list& arguments) {
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    // The caller's va_start comes first; the analyzer loses it in the openat wrapper.
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
    return has_mode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_without_tmpfile(AT_FDCWD, path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_without_tmpfile(folder, path, flags, mode);
}

// The large-file names are the same calls on a 64-bit system.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
extern "C" int openat64(int folder, const char* path, int flags, ...)
    __attribute__((alias("openat")));

extern "C" int mkostemp(char* name, int flags) {
    auto real_mkostemp = reinterpret_cast<MkostempFunction>(dlsym(RTLD_NEXT, "mkostemp"));
    if (real_mkostemp == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    int fd = real_mkostemp(name, flags);
    signal_after_creating(fd);
    return fd;
}
