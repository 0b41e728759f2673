#include "core/model/slabs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed piece stays poisoned until its slab goes, so a use after free is
// still caught although the slab itself is one allocation.
#define KELVRA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KELVRA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KELVRA_POISON(address, size) ((void)(address), (void)(size))
#define KELVRA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace kelvra {

namespace {

constexpr std::size_t SlabBytes = 64 * 1024;
// The slab's count comes first; pieces after it.
constexpr std::size_t FirstPiece = 16;
// A piece larger than this gets a slab of its own, so a filling slab never
// wastes more than a quarter of itself on what does not fit.
constexpr std::size_t LargestShared = SlabBytes / 4;

struct TSlabHeader
{
    // The holders of the slab's pieces, plus one while a thread fills it.
    std::atomic<std::size_t> users;
};

TSlabHeader *headerOf(const void *address)
{
    // A piece lies within the first SlabBytes of its slab, a large one too.
    return reinterpret_cast<TSlabHeader *>(reinterpret_cast<std::uintptr_t>(address) &
                                           ~(SlabBytes - 1));
}

TSlabHeader *newSlab(std::size_t bytes)
{
    void *memory = std::aligned_alloc(SlabBytes, bytes);
    if (!memory)
        throw std::bad_alloc();
    // Only the first SlabBytes, all a filling slab has; the piece of a
    // large one is unpoisoned at once.
    KELVRA_POISON(static_cast<char *>(memory) + FirstPiece, SlabBytes - FirstPiece);
    return new (memory) TSlabHeader{{1}};
}

void dropUser(TSlabHeader *slab) noexcept
{
    if (slab->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        KELVRA_UNPOISON(slab, SlabBytes);
        slab->~TSlabHeader();
        std::free(slab);
    }
}

// The slab this thread fills.
struct TFilling
{
    TSlabHeader *slab = nullptr;
    std::size_t next = SlabBytes;
    ~TFilling()
    {
        if (slab)
            dropUser(slab);
    }
};

thread_local TFilling filling;

} // namespace

void *TSlabs::allocate(std::size_t bytes, std::size_t alignment)
{
    if (bytes > LargestShared) {
        const std::size_t total = (FirstPiece + bytes + SlabBytes - 1) / SlabBytes * SlabBytes;
        TSlabHeader *slab = newSlab(total);
        char *piece = reinterpret_cast<char *>(slab) + FirstPiece;
        KELVRA_UNPOISON(piece, bytes);
        return piece;
    }
    TFilling &own = filling;
    std::size_t at = (own.next + alignment - 1) & ~(alignment - 1);
    if (at + bytes > SlabBytes) {
        TSlabHeader *slab = newSlab(SlabBytes);
        if (own.slab)
            dropUser(own.slab);
        own.slab = slab;
        at = FirstPiece;
    }
    own.slab->users.fetch_add(1, std::memory_order_relaxed);
    char *piece = reinterpret_cast<char *>(own.slab) + at;
    own.next = at + bytes;
    KELVRA_UNPOISON(piece, bytes);
    return piece;
}

void TSlabs::retain(const void *address) noexcept
{
    headerOf(address)->users.fetch_add(1, std::memory_order_relaxed);
}

void TSlabs::release(const void *address, std::size_t poisonBytes) noexcept
{
    KELVRA_POISON(address, poisonBytes);
    dropUser(headerOf(address));
}

} // namespace kelvra
