// Preloaded by the fault tests: open() with O_TMPFILE fails as on a file system without
// unnamed files, so that the program takes its named temporary file instead.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

int open_without_tmpfile(const char* symbol, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    auto real_open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, symbol));
    if (real_open == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return real_open(path, flags, mode);
}

mode_t mode_argument(int flags, va_list& arguments) {
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return has_mode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_without_tmpfile("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_without_tmpfile("open64", path, flags, mode);
}
