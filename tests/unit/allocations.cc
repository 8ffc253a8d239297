#include "allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<std::size_t> allocation_count{0};
std::atomic<bool> failing{false};
std::thread::id spared;  // written before `failing` is set, read after it is seen set

}  // namespace

void* operator new(std::size_t size) {
    allocation_count.fetch_add(1, std::memory_order_relaxed);
    if (failing.load(std::memory_order_acquire) && std::this_thread::get_id() != spared) {
        throw std::bad_alloc();
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace digweave {

std::size_t allocations_so_far() {
    return allocation_count.load(std::memory_order_relaxed);
}

void fail_allocations_on_other_threads(bool on) {
    if (on) {
        spared = std::this_thread::get_id();
    }
    failing.store(on, std::memory_order_release);
}

}  // namespace digweave
