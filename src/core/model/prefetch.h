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

} // namespace kelvra
