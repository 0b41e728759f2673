#include "core/model/largememory.h"

#include <cstdint>

#include <sys/mman.h>

namespace kelvra {

namespace {

std::size_t roundedUp(std::size_t bytes, std::size_t to)
{
    return (bytes + to - 1) & ~(to - 1);
}

} // namespace

void *TLargeMemory::map(std::size_t bytes, std::size_t alignment)
{
    // A huge page needs its own alignment; the system aligns to a small page
    // only, so more is mapped and the ends are cut off.
    if (bytes >= HugePage)
        alignment = HugePage;
    const std::size_t span = bytes + alignment;
    void *mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = roundedUp(at, alignment);
    if (start != at)
        munmap(mapped, start - at);
    if (const std::size_t tail = span - (start - at) - bytes)
        munmap(reinterpret_cast<char *>(start + bytes), tail);
    // Only advice: a system without huge pages, or out of them, gives small
    // ones and the memory works the same.
    if (bytes >= HugePage)
        madvise(reinterpret_cast<void *>(start), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(start);
}

void TLargeMemory::unmap(void *address, std::size_t bytes) noexcept
{
    munmap(address, bytes);
}

void *TLargeMemory::allocate(std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // From the allocator, where the sanitizer sees overflows and leaks.
    return ::operator new(bytes);
#else
    if (bytes < HugePage)
        return ::operator new(bytes);
    return map(roundedUp(bytes, HugePage), HugePage);
#endif
}

void TLargeMemory::release(void *address, std::size_t bytes) noexcept
{
#if !defined(__SANITIZE_ADDRESS__)
    if (bytes >= HugePage) {
        unmap(address, roundedUp(bytes, HugePage));
        return;
    }
#endif
    (void)bytes;
    ::operator delete(address);
}

} // namespace kelvra
