// Freeing a read document whole: one walk reads each value's count and finds
// the long texts and slot blocks, which live on the heap; when the document is
// whole, those are freed and then its region's chunks, with no destructor run
// and no block handed back one by one. The walk goes from the root down, so a
// part that another thread still holds is seen at the top of what it holds,
// before anything below it that it could reach. The rules it relies on are at
// the top of memory/blockpool.h.
#include "model/wholerelease.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "memory/blockpool.h"
#include "model/treewalk.h"

namespace json_internal {

class WholeRelease::DocumentWalk {
 public:
  explicit DocumentWalk(const TJsonObject* root)
      : root_(root), regionBlocks_(RegionBlocks(root)) {}

  // Whether the document under the root is whole; gathers its heap blocks.
  // The walk waits on memory: each block is asked for a few turns before its
  // own, which a list of what is left to visit tells.
  bool Whole() {
    constexpr size_t kAhead = 16;
    if (!Own(root_) || !Data(root_)) return false;
    for (size_t next = 0; next < pending_.size(); ++next) {
      if (next + kAhead < pending_.size()) Prefetch(Block(pending_[next + kAhead]));
      const std::uintptr_t item = pending_[next];
      if (!(item & kEntryTag ? Entry(static_cast<const TJsonAvlEntry*>(Block(item)))
                             : Held(static_cast<const TJsonObject*>(Block(item)))))
        return false;
      // What is visited goes, so that the list holds no more than the walk's front.
      if (next >= kCompactAt && next * 2 >= pending_.size()) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(next) + 1);
        next = static_cast<size_t>(-1);
      }
    }
    return blocks_ == regionBlocks_;
  }

  void FreeHeapBlocks() noexcept {
    for (char16_t* text : texts_) delete[] text;
    for (TJsonObject** slots : slotBlocks_) std::free(slots);
  }

 private:
  // The list holds values as they are and member entries with bit 0 set.
  static constexpr std::uintptr_t kEntryTag = 1;
  static_assert(alignof(TJsonAvlEntry) > kEntryTag && alignof(TJsonObject) > kEntryTag);
  static constexpr size_t kCompactAt = 4096;
  static const void* Block(std::uintptr_t item) noexcept {
    return reinterpret_cast<const void*>(item & ~kEntryTag);
  }
  void Visit(const TJsonObject* value) {
    if (value) pending_.push_back(reinterpret_cast<std::uintptr_t>(value));
  }
  void Visit(const TJsonAvlEntry* entry) {
    if (entry) pending_.push_back(reinterpret_cast<std::uintptr_t>(entry) | kEntryTag);
  }

  // A block of the region, counted. Reaching more blocks than the region
  // holds (a part reached twice) tells a document that is not whole, and
  // bounds the walk over any tree linked by hand.
  bool Own(const void* block) {
    if (!InRegionOf(block, root_) || blocks_ == regionBlocks_) return false;
    ++blocks_;
    return true;
  }

  // A member or element: in the region and held by its container alone.
  bool Held(const TJsonObject* value) {
    return Own(value) && value->FRefCount.load(std::memory_order_acquire) == 1 && Data(value);
  }

  bool Entry(const TJsonAvlEntry* entry) {
    if (!Own(entry) || !Text(entry->FName)) return false;
    Visit(entry->FLt);
    Visit(entry->FGt);
    Visit(entry->Ptr());  // null: a member without value
    return true;
  }

  // A string's or name's block of its own, if any.
  template <uint32_t N>
  bool Text(const InlineText<N>& text) {
    if (char16_t* heap = text.HeapBlock()) texts_.push_back(heap);
    const char16_t* pooled = text.PooledBlock();
    return !pooled || Own(pooled);
  }

  // A value's data: its text, or what a container holds, to visit later.
  bool Data(const TJsonObject* value) {
    switch (value->DataType()) {
      case stString:
        return Text(value->FOString);
      case stObject:
        Visit(value->AsObject()->Root());
        return true;
      case stArray:
        return Elements(*value->AsArray());
      default:
        return true;
    }
  }

  bool Elements(const TJsonArray& array) {
    if (array.SlotsInPool()) {
      if (!Own(array.FArray)) return false;
    } else if (array.SlotsOnHeap()) {
      slotBlocks_.push_back(array.FArray);
    }
    // Elements wait in the list, to be read ahead. Those in an array's own
    // slots (a pair of numbers, most often) are seen at once instead, but for
    // containers: made one after another with their arrays, their blocks are
    // read in one forward run.
    const bool atOnce = array.SlotsOwn();
    for (int32_t i = 0; i < array.FLength; ++i) {
      const TJsonObject* element = array.FArray[i];
      if (atOnce && element && !IsContainer(element)) {
        if (!Held(element)) return false;
      } else {
        Visit(element);  // null: a hole
      }
    }
    return true;
  }

  const TJsonObject* const root_;
  const uint64_t regionBlocks_;
  uint64_t blocks_ = 0;
  std::vector<std::uintptr_t> pending_;
  std::vector<char16_t*> texts_;
  std::vector<TJsonObject**> slotBlocks_;
};

bool WholeRelease::Free(TJsonObject* root) noexcept {
  if (!IsRegionRoot(root)) return false;
  bool whole = false;
  try {
    DocumentWalk walk(root);
    whole = walk.Whole();
    if (whole) {
      walk.FreeHeapBlocks();
      FreeRegion(root);
    }
  } catch (const std::bad_alloc&) {
  }
  if (!whole) DropRegion(root);
  return whole;
}

}  // namespace json_internal
