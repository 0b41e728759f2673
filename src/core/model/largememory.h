#pragma once

#include <cstddef>
#include <new>

namespace kelvra {

// Memory for the few large arrays that a walk over a long list reads or
// writes all over (the records' slabs, a sort's scratch): asked of the
// system in whole huge pages where it has them. With 4 KiB pages, each read
// at a random place of a million tasks' 100 MB first waits for the page
// tables, as the processor's table of recent pages covers a few megabytes
// only; a 2 MiB page covers what 512 small ones do.
class TLargeMemory
{
public:
    // Huge pages are worth it from this size on: below, memory comes from
    // the allocator, which reuses it without a page fault.
    static constexpr std::size_t HugePage = std::size_t(2) << 20;

    // `bytes` (a multiple of `alignment`, a power of two up to HugePage)
    // mapped straight from the system, aligned to `alignment`, huge pages
    // asked for if it spans one; zero-filled. Throws std::bad_alloc.
    static void *map(std::size_t bytes, std::size_t alignment);
    // Gives back `bytes` at `address`: all that map() gave, or any part of
    // it in whole small pages.
    static void unmap(void *address, std::size_t bytes) noexcept;

    // For the arrays: `bytes` from map() when they fill a huge page, from
    // the allocator otherwise; release() with the same size.
    static void *allocate(std::size_t bytes);
    static void release(void *address, std::size_t bytes) noexcept;
};

// A std::vector allocator for those arrays.
template <typename T> struct TLargeAllocator
{
    using value_type = T;
    TLargeAllocator() = default;
    template <typename U> TLargeAllocator(const TLargeAllocator<U> &) {}
    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(TLargeMemory::allocate(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept { TLargeMemory::release(p, n * sizeof(T)); }
    template <typename U> bool operator==(const TLargeAllocator<U> &) const { return true; }
};

} // namespace kelvra
