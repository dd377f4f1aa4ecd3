#include "cli/short_run_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uintptr_t HUGE_PAGE_SIZE = 2u << 20;
// Address space the heap takes at once; only what is touched becomes memory.
constexpr int HEAP_ROOM = 64 << 20;
// glibc's ceiling for the size above which a block gets a mapping of its own.
constexpr int LARGEST_HEAP_BLOCK = 32 << 20;
// Large enough that the heap must grow to serve it.
constexpr std::size_t GROWING_BLOCK = 256u << 10;

}  // namespace

void UseHugePagesForHeap()
{
    // Large blocks (the performance, the file's bytes) come from the heap too, so that they share its
    // huge pages instead of being mapped, faulted in and unmapped one at a time; nothing is handed
    // back, as the run is short.
    mallopt(M_MMAP_THRESHOLD, LARGEST_HEAP_BLOCK);
    mallopt(M_TRIM_THRESHOLD, 2 * HEAP_ROOM);
    mallopt(M_TOP_PAD, HEAP_ROOM);
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Volatile, so that the pair is not optimized away: its point is the growth it causes.
    void* volatile grow = std::malloc(GROWING_BLOCK);
    std::free(grow);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Only whole huge pages inside the heap can be backed by one; another allocator than glibc's
    // leaves the break where it was, and then there is nothing to advise.
    const std::uintptr_t start = (before + HUGE_PAGE_SIZE - 1) & ~(HUGE_PAGE_SIZE - 1);
    const std::uintptr_t end = after & ~(HUGE_PAGE_SIZE - 1);
    if (after > before && end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}
