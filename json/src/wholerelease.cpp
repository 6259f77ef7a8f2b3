// Freeing a read document whole: one walk reads each value's count and finds
// the long texts and slot blocks, which live on the heap; when the document is
// whole, those are freed and then its region's chunks, with no destructor run
// and no block handed back one by one. The walk goes from the root down, so a
// part that another thread still holds is seen at the top of what it holds,
// before anything below it that it could reach.
#include "wholerelease.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "blockpool.h"
#include "treewalk.h"

namespace json_internal {

class WholeRelease::DocumentWalk {
 public:
  explicit DocumentWalk(const TJsonObject* root) : root_(root) {}

  // Whether the document under the root is whole; gathers its heap blocks.
  bool Whole() {
    if (!Own(root_) || !Data(root_)) return false;
    while (!containers_.empty()) {
      const TJsonObject* container = containers_.back();
      containers_.pop_back();
      if (!(container->DataType() == stObject ? Members(*container->AsObject())
                                              : Elements(*container->AsArray())))
        return false;
    }
    return blocks_ == RegionBlocks(root_);
  }

  void FreeHeapBlocks() noexcept {
    for (char16_t* text : texts_) delete[] text;
    for (TJsonObject** slots : slotBlocks_) std::free(slots);
  }

 private:
  bool Own(const void* block) {
    if (!InRegionOf(block, root_)) return false;
    ++blocks_;
    return true;
  }

  // A member or element: in the region and held by its container alone.
  bool Held(const TJsonObject* value) {
    if (!value) return true;  // a hole, or a member without value
    return Own(value) && value->FRefCount.load(std::memory_order_acquire) == 1 && Data(value);
  }

  // A string's or name's block of its own, if any.
  template <uint32_t N>
  bool Text(const InlineText<N>& text) {
    if (char16_t* heap = text.HeapBlock()) texts_.push_back(heap);
    const char16_t* pooled = text.PooledBlock();
    return !pooled || Own(pooled);
  }

  bool Data(const TJsonObject* value) {
    if (value->DataType() == stString) return Text(value->FOString);
    if (value->DataType() == stObject || value->DataType() == stArray) containers_.push_back(value);
    return true;
  }

  // Depth first: a balanced tree leaves at most one entry waiting per level.
  // (A tree linked by hand that is deeper than that is not walked.)
  bool Members(const TJsonTableString& table) {
    TJsonAvlEntry* waiting[TJsonAvlTree::kMaxDepth + 1];
    int count = 0;
    if (TJsonAvlEntry* top = table.Root()) waiting[count++] = top;
    // The walk waits on memory: what comes next is asked for ahead.
    while (count > 0) {
      TJsonAvlEntry* entry = waiting[--count];
      Prefetch(entry->Ptr());
      for (TJsonAvlEntry* below : {entry->FLt, entry->FGt}) {
        if (!below) continue;
        if (count == TJsonAvlTree::kMaxDepth + 1) return false;
        Prefetch(below);
        waiting[count++] = below;
      }
      if (!Own(entry) || !Text(entry->FName) || !Held(entry->Ptr())) return false;
    }
    return true;
  }

  bool Elements(const TJsonArray& array) {
    if (array.SlotsInPool()) {
      if (!Own(array.FArray)) return false;
    } else if (array.FArray) {
      slotBlocks_.push_back(array.FArray);
    }
    constexpr int32_t kAhead = 8;
    for (int32_t i = 0; i < std::min(kAhead, array.FLength); ++i) Prefetch(array.FArray[i]);
    for (int32_t i = 0; i < array.FLength; ++i) {
      if (i + kAhead < array.FLength) Prefetch(array.FArray[i + kAhead]);
      if (!Held(array.FArray[i])) return false;
    }
    return true;
  }

  const TJsonObject* const root_;
  uint64_t blocks_ = 0;
  std::vector<const TJsonObject*> containers_;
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
