// Small blocks for the library's own fixed-size objects (values, member
// entries, member tables, arrays): carved from 64 KiB chunks instead of one
// malloc each, since a document is mostly such objects. Internal to the
// library; the classes route their operator new and delete here.
//
// The rules the memory code relies on, written here once (the reader, the
// values' release, the whole release and the tree walk point here):
//
// Who may hold a block
// - A pool block holds one object of the library's own (a value, a member
//   entry, a member table, an array's slots, a short text) and nothing else.
//   Whoever frees that object gives the block back, on any thread.
// - A value is held through its count alone: by handles, and by the one
//   container entry or slot that refers to it. Nothing keeps a plain pointer
//   to a value past the count that guards it.
//
// When a document goes whole
// - A document read from a text of kRegionMinUnits units or more
//   (ParseString, JsonFromUtf8, ParseStream) is read inside a region
//   (PoolRegion), which the reader opens and keeps with the document's root.
//   Nothing else takes blocks on that thread meanwhile, so the region's
//   chunks hold that document's blocks only, in the order the reader made
//   them: each container's value first, then its members' entries and values
//   in the order of the text, which the tree walk's prefetching counts on.
// - When that root's count falls to 0, the whole release walks the document
//   once, reading each value's count: if every value is held by its
//   container alone and the blocks it reaches are exactly the region's, the
//   document goes whole (its heap blocks freed, then its chunks, with no
//   destructor run). Otherwise (a part held from outside, shared or moved
//   out) it goes value by value, and the region's chunks become ordinary.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace json_internal {

// A block of at least `size` bytes, aligned for any of those objects. Sizes
// above the largest block class come from the global operator new. Throws
// std::bad_alloc.
void* PoolAllocate(std::size_t size);

// Gives back a block that PoolAllocate returned, on any thread. `size` need
// only tell a pool block from one of the heap (above the largest block
// class): a pool block's chunk knows its size.
void PoolFree(void* block, std::size_t size) noexcept;

struct ThreadChunks;

// A document read from a text of at least this many units is read into a
// region of its own (PoolRegion).
constexpr std::ptrdiff_t kRegionMinUnits = 16 * 1024;

// Whether the text (NUL-terminated; `knownEnd` its end when known) is long
// enough for a region. Reads at most kRegionMinUnits units.
bool WorthARegion(const char16_t* text, const char16_t* knownEnd) noexcept;

// While one is open on a thread, the pool blocks the thread takes come from
// chunks that hold nothing else: a document read into them can then be freed
// by its chunks. Keep names the document's root; without it the region's
// chunks become ordinary ones when it closes. Not opened with `open` false,
// nor inside another region.
class PoolRegion {
 public:
  explicit PoolRegion(bool open) noexcept;
  ~PoolRegion();
  PoolRegion(const PoolRegion&) = delete;
  PoolRegion& operator=(const PoolRegion&) = delete;

  void Keep(const void* root) noexcept { root_ = root; }

 private:
  ThreadChunks* chunks_;  // null: not open
  const void* root_ = nullptr;
};

// Chunks are this large and aligned to their size; each header begins with
// the root of the document its region was kept with (null outside a kept
// region), so that a block's region is found by masking its address.
constexpr std::uintptr_t kChunkBytes = 64 * 1024;
struct ChunkHead {
  std::atomic<const void*> regionRoot{nullptr};
};

// For a block that PoolAllocate gave (at most the largest block size): whether
// it lies in the region kept with `root`, and whether it is such a root.
inline bool InRegionOf(const void* block, const void* root) noexcept {
  const auto* head = reinterpret_cast<const ChunkHead*>(reinterpret_cast<std::uintptr_t>(block) &
                                                        ~(kChunkBytes - 1));
  return head->regionRoot.load(std::memory_order_relaxed) == root;
}
inline bool IsRegionRoot(const void* block) noexcept { return InRegionOf(block, block); }
// The blocks alive in the region kept with `root`.
uint64_t RegionBlocks(const void* root) noexcept;
// Ends the region kept with `root`: FreeRegion frees its chunks with every
// block in them, for when nothing in them is used any more; DropRegion leaves
// each chunk to its last block.
void FreeRegion(const void* root) noexcept;
void DropRegion(const void* root) noexcept;

// While one is open on a thread, the blocks the thread frees into chunks it
// does not own are gathered, a run per chunk and block size, and each run is
// handed back with one atomic operation instead of one per block: when the
// frees of its size move on to another chunk, and when the outermost batch
// closes. For freeing many blocks at once, such as a tree, whose blocks of
// the sizes come in turn; the blocks are not reused until handed back.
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
