#pragma once
#include <cstddef>

namespace pf {

// The C library keeps up to this much freed memory for the next allocations instead of handing
// it back to the system at once: a report's pages and rows, freed when its preview closes, are
// then rebuilt in memory already mapped, without a page fault per page of the system's.
constexpr std::size_t kKeptFreeMemory = std::size_t(128) * 1024 * 1024;

// Applies it, and serves blocks of up to 32 MB from the heap so that they are kept too. Called
// once at start, before the first window.
void keepFreedMemory();

} // namespace pf
