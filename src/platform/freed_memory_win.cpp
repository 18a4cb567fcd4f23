#include "freed_memory.h"

// The Windows heap hands blocks of about half a megabyte and more to the
// system on their own and gives them back when they are freed: nothing to do.
namespace FreedMemory {

void keepLargeBlocksApart() { }

void release() { }

} // namespace FreedMemory
