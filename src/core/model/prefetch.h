#pragma once

// Asks the memory for the cache line at `address` ahead of its use, for walks
// whose next steps land all over memory (a million task records). GCC may
// drop a __builtin_prefetch it thinks useless in a large function, so on x86
// the instruction is written out; elsewhere the builtin does.
namespace kelvra {

inline void PrefetchForRead(const void *address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(address)));
#else
    __builtin_prefetch(address);
#endif
}

// The same for a line about to be written (a reference count): the line
// then comes ready for the write, without a second trip. A plain hint on a
// processor that lacks it.
inline void PrefetchForWrite(const void *address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char *>(address)));
#else
    __builtin_prefetch(address, 1);
#endif
}

} // namespace kelvra
