// Small blocks for the library's own fixed-size objects (values, member
// entries, member tables, arrays): carved from 64 KiB chunks instead of one
// malloc each, since a document is mostly such objects. Internal to the
// library; the classes route their operator new and delete here.
#pragma once

#include <cstddef>

namespace json_internal {

// A block of at least `size` bytes, aligned for any of those objects. Sizes
// above the largest block class come from the global operator new. Throws
// std::bad_alloc.
void* PoolAllocate(std::size_t size);

// Gives back a block that PoolAllocate(size) returned, on any thread.
void PoolFree(void* block, std::size_t size) noexcept;

struct ThreadChunks;

// While one is open on a thread, the blocks the thread frees into chunks it
// does not own are gathered, a run per chunk and block size, and each run is
// handed back with one atomic operation instead of one per block: when the
// frees of its size move on to another chunk, and when the outermost batch
// closes. For freeing many blocks at once, such as a tree, whose blocks of
// the two sizes come in turn; the blocks are not reused until handed back.
class PoolBatch {
 public:
  PoolBatch() noexcept;
  ~PoolBatch();
  PoolBatch(const PoolBatch&) = delete;
  PoolBatch& operator=(const PoolBatch&) = delete;

 private:
  ThreadChunks* const chunks_;  // null: no memory for the thread's record, so no batch
};

}  // namespace json_internal
