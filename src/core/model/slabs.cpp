#include "core/model/slabs.h"

#include "core/model/largememory.h"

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
    std::size_t bytes; // the slab's size, SlabBytes but for a large piece's
};
static_assert(sizeof(TSlabHeader) <= FirstPiece);

#if defined(__SANITIZE_ADDRESS__)
// From the allocator, so that the leak checker counts a slab never given
// back and sees the pointers its pieces hold.
void *obtain(std::size_t bytes, bool)
{
    return std::aligned_alloc(SlabBytes, bytes);
}
void giveBack(void *slab, std::size_t)
{
    std::free(slab);
}
#else
// Straight from the system: the allocator would round each aligned slab up
// to twice its size and keep what it rounds off as free memory of its own,
// which other allocations then spread over. A freed slab goes back at once.
// Slabs are mapped a huge page at a time (TLargeMemory), a thread's spare
// ones kept for it: a walk over a million records in the order of a sort
// lands on a page of its own at nearly every step.
constexpr std::size_t SlabsPerMapping = TLargeMemory::HugePage / SlabBytes;
struct TSpare
{
    char *next = nullptr;
    char *end = nullptr;
    ~TSpare()
    {
        if (next != end)
            TLargeMemory::unmap(next, std::size_t(end - next));
    }
};
thread_local TSpare spare;

void *obtain(std::size_t bytes, bool large)
{
    if (large)
        return TLargeMemory::map(bytes, SlabBytes);
    TSpare &own = spare;
    if (own.next == own.end) {
        own.next = static_cast<char *>(TLargeMemory::map(SlabBytes * SlabsPerMapping, SlabBytes));
        own.end = own.next + SlabBytes * SlabsPerMapping;
    }
    char *slab = own.next;
    own.next += SlabBytes;
    return slab;
}
void giveBack(void *slab, std::size_t bytes)
{
    TLargeMemory::unmap(slab, bytes);
}
#endif

// Every slab's bytes while it lives; only counted, never waited on.
std::atomic<std::size_t> liveBytes{0};

TSlabHeader *headerOf(const void *address)
{
    // A piece lies within the first SlabBytes of its slab, a large one too.
    return reinterpret_cast<TSlabHeader *>(reinterpret_cast<std::uintptr_t>(address) &
                                           ~(SlabBytes - 1));
}

TSlabHeader *newSlab(std::size_t bytes)
{
    void *memory = obtain(bytes, bytes != SlabBytes);
    if (!memory)
        throw std::bad_alloc();
    // Only the first SlabBytes, all a filling slab has; the piece of a
    // large one is unpoisoned at once.
    KELVRA_POISON(static_cast<char *>(memory) + FirstPiece, SlabBytes - FirstPiece);
    liveBytes.fetch_add(bytes, std::memory_order_relaxed);
    return new (memory) TSlabHeader{{1}, bytes};
}

void dropUser(TSlabHeader *slab) noexcept
{
    if (slab->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        KELVRA_UNPOISON(slab, SlabBytes);
        const std::size_t bytes = slab->bytes;
        slab->~TSlabHeader();
        giveBack(slab, bytes);
        liveBytes.fetch_sub(bytes, std::memory_order_relaxed);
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

std::size_t TSlabs::bytesInUse() noexcept
{
    return liveBytes.load(std::memory_order_relaxed);
}

} // namespace kelvra
