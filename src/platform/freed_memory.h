#pragma once

// Giving freed memory back to the system. A long list's answer passes
// through buffers of several megabytes that live only for its load; once
// freed, the C library's allocator may keep their pages for reuse, so that
// the process keeps them for good.
namespace FreedMemory {

// Once per process: large blocks are taken from the system on their own and
// given back as soon as they are freed. (glibc otherwise raises this limit
// to the size of every large block freed, and keeps all smaller ones.)
void keepLargeBlocksApart();

// Gives the free pages inside the allocator's heaps back to the system.
void release();

} // namespace FreedMemory
