#pragma once

#include <cstddef>

namespace kelvra {

// Memory for what comes by the million in small pieces: the task records and
// their titles. The allocator's own header and rounding would add a quarter
// to a 48-byte record and more to a short title. Pieces are carved out of
// 64 KiB slabs, one being filled per thread, so a task's record and its
// title usually lie side by side; a slab goes back to the system once
// nothing in it is held and no thread fills it any more. A freed piece's
// place is not used again: tasks mostly come and go in bulk (a file's load,
// a reload), and a list keeps most of its tasks for the whole run.
//
// A slab counts its holders, not its pieces: a piece shared by several
// owners (one title of many tasks) is held once by each (retain()).
//
// Thread-safe: a piece may be retained and released on any thread.
class TSlabs
{
public:
    // `bytes` of memory aligned to `alignment` (at most 16), held once.
    static void *allocate(std::size_t bytes, std::size_t alignment);
    // One more holder of the piece at `address`.
    static void retain(const void *address) noexcept;
    // One holder less. `poisonBytes` of the piece are marked unusable for
    // the address sanitizer: give the size when the piece has no other
    // holder, so a use after it is freed is still caught.
    static void release(const void *address, std::size_t poisonBytes = 0) noexcept;

    // The bytes of all slabs now alive, wherever they came from: what the
    // tasks' records and titles take beyond what malloc counts.
    static std::size_t bytesInUse() noexcept;
};

} // namespace kelvra
