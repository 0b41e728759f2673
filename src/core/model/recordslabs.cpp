#include "core/model/recordslabs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed record stays poisoned until its slab goes, so a use after free
// is still caught although the slab itself is one allocation.
#define KELVRA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KELVRA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KELVRA_POISON(address, size) ((void)(address), (void)(size))
#define KELVRA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace kelvra {

namespace {

constexpr std::size_t SlabBytes = 64 * 1024;
// The slab's count sits in the first record's place.
constexpr std::size_t FirstRecord = TRecordSlabs::RecordBytes;

struct TSlabHeader
{
    // The slab's live records, plus one while a thread fills it.
    std::atomic<std::uint32_t> users;
};

TSlabHeader *headerOf(void *address)
{
    return static_cast<TSlabHeader *>(
        reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(address) & ~(SlabBytes - 1)));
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

void *TRecordSlabs::allocate()
{
    TFilling &own = filling;
    if (own.next + RecordBytes > SlabBytes) {
        void *memory = std::aligned_alloc(SlabBytes, SlabBytes);
        if (!memory)
            throw std::bad_alloc();
        auto *slab = new (memory) TSlabHeader{{1}};
        KELVRA_POISON(static_cast<char *>(memory) + FirstRecord, SlabBytes - FirstRecord);
        if (own.slab)
            dropUser(own.slab);
        own.slab = slab;
        own.next = FirstRecord;
    }
    own.slab->users.fetch_add(1, std::memory_order_relaxed);
    char *record = reinterpret_cast<char *>(own.slab) + own.next;
    own.next += RecordBytes;
    KELVRA_UNPOISON(record, RecordBytes);
    return record;
}

void TRecordSlabs::release(void *record) noexcept
{
    KELVRA_POISON(record, RecordBytes);
    dropUser(headerOf(record));
}

} // namespace kelvra
