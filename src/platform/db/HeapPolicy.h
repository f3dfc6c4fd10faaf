#pragma once

namespace kv::db {

// Sets the process's allocator to keep what it frees for the next
// allocation, and grows its heap for the start in large pages. Called once,
// where a program that opens databases starts, before anything allocates
// much; a process-wide policy is no one connection's choice. Does nothing
// outside the GNU C library.
void keepFreedHeap();

} // namespace kv::db
