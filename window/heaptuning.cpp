// Qt lays out a paragraph in one array of about 35 bytes a character: 800 MB
// for the 22 million characters of 100,000 cookies. Glibc maps so large a
// block fresh from the kernel and unmaps it when freed, so every result paid
// a page fault for each 4 KB of it, a third of the time it took to show (page
// faults are slow on virtual machines). Here large blocks come from the heap,
// which keeps up to 1 GB of freed memory for the next result, and that first
// gigabyte of heap asks for 2 MB pages, so that the first result too takes
// 512 times fewer faults. The kept memory stays resident until the program
// ends: a long result once shown leaves the program that large.
#include "heaptuning.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void TuneHeapForLongTexts() {
#ifdef __GLIBC__
  constexpr int kKept = 1 << 30;
  constexpr uintptr_t kHugePage = 2 << 20;
  if (!mallopt(M_MMAP_THRESHOLD, kKept) || !mallopt(M_TRIM_THRESHOLD, kKept)) return;
  // Grows the heap by nearly kKept (address space only, nothing is touched)
  // and marks that stretch; freed, it stays in the heap, being under the trim
  // threshold.
  if (void* block = std::malloc(kKept - 2 * kHugePage)) {
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
  }
#endif
}
