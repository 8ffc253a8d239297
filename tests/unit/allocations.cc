/*
 * Replaces the global new and delete with malloc and free and counts the calls to new, so a test
 * subtracts two readings.
 */
#include "allocations.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t allocation_count = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocation_count;
    // malloc(0) may return null, which the check below would take for failure.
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
    return allocation_count;
}

}  // namespace digweave
