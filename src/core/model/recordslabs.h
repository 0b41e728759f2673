#pragma once

#include <cstddef>

namespace kelvra {

// Memory for the task records, which come by the million and are all of one
// size: the allocator's own header and rounding would add a quarter to each
// 64-byte record. Records are carved out of 64 KiB slabs, one being filled
// per thread; a slab goes back to the system once none of its records is
// alive and no thread fills it any more. A freed record's place is not used
// again: records mostly come and go in bulk (a file's load, a reload), and a
// list keeps most of its records for the whole run.
//
// Thread-safe: a record may be freed on any thread.
class TRecordSlabs
{
public:
    static constexpr std::size_t RecordBytes = 64;

    static void *allocate();
    static void release(void *record) noexcept;
};

} // namespace kelvra
