#include "platform/db/HeapPolicy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kv::db {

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
#endif
}

} // namespace kv::db
