// The unit tests' own operator new: it counts the allocations, so that a test can show that a
// rewrite allocates nothing once its buffers have grown.
#pragma once

#include <cstddef>

namespace digweave {

// Allocations so far.
std::size_t allocations_so_far();

}  // namespace digweave
