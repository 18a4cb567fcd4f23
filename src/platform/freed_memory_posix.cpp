#include "freed_memory.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace FreedMemory {

void keepLargeBlocksApart()
{
#ifdef __GLIBC__
    static std::once_flag once;
    // Setting the limit also stops glibc from moving it.
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}

void release()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace FreedMemory
