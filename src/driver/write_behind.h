// Write-behind for a large page: a thread has the system start writing what the page's
// writer handed over to disk while the rest is still being made, so that the disk works
// beside the conversion instead of after it (ext4 writes a file that replaces another back
// when it is renamed into place, and the rename waits for that).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace digweave {

struct WriteBehind {
    int fd = -1;
    std::atomic<std::uint64_t> handed_over{0};  // bytes of the file its writer has written
    std::atomic<bool> stopping{false};
    std::thread thread;
    WriteBehind() = default;
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    ~WriteBehind();
};

// Starts the thread when `fd` is a regular file; false, with nothing started, otherwise.
bool start_write_behind(WriteBehind& behind, int fd);

// Stops the thread, if one runs, and waits for it.
void stop_write_behind(WriteBehind& behind);

}  // namespace digweave
