#include "platform/db/HeapPolicy.h"

#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kv::db {

namespace {

#ifdef __GLIBC__
// A program's start builds its windows, fonts and first datasets in many
// small blocks: some tens of MB whose every 4 KB page cost a page fault when
// first touched, half the faults of a start and a fifth of its CPU on a
// virtual machine. The heap is grown here, before the start allocates, by
// enough for it, and that stretch is asked of the kernel in large pages (one
// fault for 2 MB where the system allows them, as most desktops do: the
// "madvise" setting). The growth is address space only: a page is backed
// when it is first touched, so the process's memory grows by at most the part
// of one large page the start leaves unused.
void growHeapInLargePages()
{
    constexpr std::uintptr_t LargePage = 2 * 1024 * 1024;
    constexpr int Growth = 16 * 1024 * 1024;
    constexpr int DefaultTopPad = 128 * 1024;
    mallopt(M_TOP_PAD, Growth);
    const auto from = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // A block larger than the heap's free top makes the allocator grow the
    // heap by it and the pad; a free block elsewhere in the heap may serve
    // the first, hence the few tries. Freed at once, the blocks join the free
    // top, which stays (the trim threshold is above it).
    void* blocks[8];
    int count = 0;
    while (count < 8 && reinterpret_cast<std::uintptr_t>(sbrk(0)) == from) {
        void* block = malloc(mallinfo2().keepcost + 64 * 1024);
        // Asking the block's size also keeps the compiler from dropping an
        // allocation nothing else reads.
        if (!block || malloc_usable_size(block) == 0)
            break;
        blocks[count++] = block;
    }
    while (count > 0)
        free(blocks[--count]);
    mallopt(M_TOP_PAD, DefaultTopPad);
    const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t first = (from + LargePage - 1) & ~(LargePage - 1), last = to & ~(LargePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
#endif

} // namespace

// The C library's defaults hand the top of the heap back to the system
// whenever a freed block of 64 KB or more (a sort's rows, a statement's
// temporary table, a large result) merges with the free space around it, so
// whatever the program builds next, such as a print job's pages after the
// reads that fed them, touches every page afresh with one page fault each: the
// reads made the rendering that follows them several times slower than the
// same rendering alone. The thresholds below are those the library reaches by
// itself once they have grown.
void keepFreedHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    growHeapInLargePages();
#endif
}

} // namespace kv::db
