// The unit tests' own operator new: it counts the allocations, and on request makes those of
// other threads fail, as when memory runs out there.
#pragma once

#include <cstddef>

namespace digweave {

// Allocations so far, on every thread.
std::size_t allocations_so_far();

// While on, an allocation on any thread but the one that turned it on throws std::bad_alloc.
void fail_allocations_on_other_threads(bool on);

}  // namespace digweave
