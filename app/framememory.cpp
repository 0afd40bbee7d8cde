#include "framememory.h"

#include <malloc.h>

bool FrameMemory::MapLargeBlocks()
{
    // A threshold set by hand stays where it is put.
    return mallopt(M_MMAP_THRESHOLD, int(kMappedBlockBytes)) == 1;
}
