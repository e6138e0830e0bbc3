#pragma once

#include <cstddef>

// Heap use counted by the replaced global operator new and delete, between start() and
// stop() only (so that timed runs pay nothing); blocks must be freed in the same window.
namespace alloc_counter {
void start();
void stop();
std::size_t current();
std::size_t peak();
}  // namespace alloc_counter
