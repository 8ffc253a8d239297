// A buffer that starts on a page boundary: the kernel copies into such a buffer faster, read()
// after read(), than into one that starts part-way into a page.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace digweave {

constexpr std::size_t PAGE_ALIGNMENT = 4096;

struct FreeBuffer {
    void operator()(char* buffer) const { std::free(buffer); }
};

using PageBuffer = std::unique_ptr<char[], FreeBuffer>;

// Not zeroed: room that is never written costs no memory.
inline PageBuffer allocate_page_buffer(std::size_t size) {
    std::size_t rounded = (size + PAGE_ALIGNMENT - 1) / PAGE_ALIGNMENT * PAGE_ALIGNMENT;
    void* buffer = std::aligned_alloc(PAGE_ALIGNMENT, rounded);
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    return PageBuffer(static_cast<char*>(buffer));
}

}  // namespace digweave
