#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace pf {

// The C library keeps up to this much freed memory for the next allocations instead of handing
// it back to the system at once: a report's pages and rows, freed when its preview closes, are
// then rebuilt in memory already mapped, without a page fault per page of the system's.
constexpr std::size_t kKeptFreeMemory = std::size_t(128) * 1024 * 1024;

// Applies it, and serves blocks of up to 32 MB from the heap so that they are kept too. Called
// once at start, before the first window.
void keepFreedMemory();

namespace detail {
void freeAside(std::function<void()> release);
}

// Frees what it is handed on a thread of its own, in the order handed: a large table's rows take
// tens of milliseconds to free, which the window that closes need not wait for. Only values that
// Qt shares safely between threads (its implicitly shared types, plain data) may be handed over.
template <typename T> void freeAside(T&& value)
{
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    detail::freeAside([held = std::move(held)]() mutable { held.reset(); });
}

// Waits until everything handed over has been freed (before measuring memory).
void waitFreed();

} // namespace pf
