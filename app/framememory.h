// Where frame-sized blocks come from.
#pragma once

#include <cstddef>

namespace FrameMemory {

// The smallest block that gets a mapping of its own: below the smallest live
// frame a camera offers (640 x 480, 900 KiB).
constexpr std::size_t kMappedBlockBytes = std::size_t(512) << 10;

// Serves every block of kMappedBlockBytes or more from a mapping of its own,
// which goes back to the system when the block is freed. Left alone, the
// allocator raises that threshold to the largest block freed so far and then
// keeps the frames, stills and encoder buffers of every opening in its heaps,
// so the program grows by hundreds of megabytes it no longer uses. Called at
// start-up, before other threads run; false when the allocator refused.
bool MapLargeBlocks();

}  // namespace FrameMemory
