#include "driver/write_behind.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <system_error>

namespace digweave {

namespace {

// The newest bytes are left alone this long, while the writer may still be at their pages.
constexpr std::uint64_t LAG_BYTES = std::uint64_t{8} << 20;
// Writing back starts for this much at once.
constexpr std::uint64_t STEP_BYTES = std::uint64_t{16} << 20;

constexpr std::chrono::milliseconds PAUSE{1};

#if defined(SYNC_FILE_RANGE_WRITE)
void write_behind(WriteBehind& behind) {
    std::uint64_t started = 0;  // writing back has started for the bytes before this
    while (!behind.stopping.load(std::memory_order_acquire)) {
        std::uint64_t written = behind.handed_over.load(std::memory_order_acquire);
        if (written < started + LAG_BYTES + STEP_BYTES) {
            std::this_thread::sleep_for(PAUSE);
            continue;
        }
        std::uint64_t until = written - LAG_BYTES;
        // Only a start: a failure here is the writes' own or the rename's to tell.
        ::sync_file_range(behind.fd, static_cast<off_t>(started),
                          static_cast<off_t>(until - started), SYNC_FILE_RANGE_WRITE);
        started = until;
    }
}
#endif

}  // namespace

bool start_write_behind(WriteBehind& behind, int fd) {
#if !defined(SYNC_FILE_RANGE_WRITE)
    (void)behind;
    (void)fd;
    return false;  // no way to start writing back part of a file here
#else
    struct stat info {};
    if (behind.thread.joinable() || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    behind.fd = fd;
    behind.handed_over.store(0);
    behind.stopping.store(false);
    try {
        behind.thread = std::thread(write_behind, std::ref(behind));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
#endif
}

void stop_write_behind(WriteBehind& behind) {
    if (behind.thread.joinable()) {
        behind.stopping.store(true, std::memory_order_release);
        behind.thread.join();
    }
}

WriteBehind::~WriteBehind() {
    stop_write_behind(*this);
}

}  // namespace digweave
