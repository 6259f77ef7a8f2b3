// The one walk over a value tree, shared by writing, cloning, merging,
// clearing, packing and validating: depth first, members in member order,
// elements in index order. Its path lives on the heap, so a tree of any depth
// costs no call stack; trees in memory have no depth limit (the reader's 32
// levels are a rule of the text it reads). The walk writes nothing to the
// values: a child that is a container on the walk's own path leads back up it
// (a cycle) and is never entered again, and so neither is a container that a
// caller marked as being processed (FProcessing); the visitor decides what
// that means for it. So any number of walks that only read may go over one
// tree at once, on any threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include <quorlin/jsonobject.h>

namespace json_internal {

// An entry of an object's member tree still to be visited, and its depth in
// the tree. The depth is as wide as the pointer: an entry is read back as two
// words soon after it was pushed, and a load wider than the store that made
// it cannot be served from that store but waits for it to reach the cache.
struct SpineEntry {
  const TJsonAvlEntry* entry;
  std::ptrdiff_t depth;
};

// A hint to load the memory at `address` (which may be null) into the cache.
inline void Prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

inline bool IsContainer(const TJsonObject* value) noexcept {
  return value && (value->IsType(stObject) || value->IsType(stArray));
}

class TreeWalk;

// A container on the path and the child the walk has reached in it.
struct WalkFrame {
  const TJsonObject* container;
  const TJsonAvlEntry* entry = nullptr;  // an object's current member
  int32_t index = -1;                    // an array's current element
  TJsonObject* child = nullptr;          // the member's value or the element; null for a hole
  std::size_t spineBase = 0;             // where the object's entries begin in the spine
  bool skipChildren = false;
  const TreeWalk* walk = nullptr;  // the walk the frame belongs to; null for a visitor's own frame

  bool IsObject() const noexcept { return container->IsType(stObject); }
  // The child is a container on the walk's path or marked as processed: it
  // leads back up the path (a cycle) and is not entered.
  inline bool ChildLeadsBack() const noexcept;
};

// What a visitor's Child tells the walk.
enum class WalkStep { kNext, kEnter, kStop };

// A visitor has three calls, each given the frame of the container concerned:
//   bool Enter(const WalkFrame&)    a container was entered (its own table may be
//                                   changed here); false skips its children
//   WalkStep Child(const WalkFrame&)  at frame.child; kEnter enters it when it is a
//                                   container that does not lead back (see
//                                   frame.ChildLeadsBack), kStop ends the walk
//   void Leave(const WalkFrame&)    all children done, before the frame goes
// Entering a container and taking the next child are inlined into Run, and a
// visitor whose calls are short (the writer's) has them inlined too, so that
// each child costs one loop turn rather than calls that save and reload the
// frame.
class TreeWalk {
 public:
  TreeWalk() { spine_.reserve(64); }
  ~TreeWalk() { Unwind(); }
  TreeWalk(const TreeWalk&) = delete;
  TreeWalk& operator=(const TreeWalk&) = delete;

  // Walks the container `root`. False, with nothing visited, when `root` is
  // marked as being processed; false also when a visitor stopped the walk.
  template <class Visitor>
  bool Run(const TJsonObject& root, Visitor& visitor) {
    if (root.Processing()) return false;
    root_ = &root;
    Open(root, visitor);
    while (depth_ > 0) {
      WalkFrame& frame = path_[depth_ - 1];
      switch (frame.skipChildren ? WalkStep::kNext : Advance(frame, visitor)) {
        case WalkStep::kStop:
          Unwind();
          return false;
        case WalkStep::kEnter:
          Open(*frame.child, visitor);  // invalidates `frame`
          break;
        case WalkStep::kNext:
          visitor.Leave(frame);
          Pop();
          break;
      }
    }
    return true;
  }

  // A child that must not be entered: a container on the path, or one that
  // a caller marked as being processed.
  [[gnu::always_inline]] bool LeadsBack(const TJsonObject* child) const noexcept {
    if (!IsContainer(child)) return false;
    // Every container on the path but the root is held by its parent there
    // as well as by the slot it is met in again: one held once, other than
    // the root, is not on the path.
    if (child->RefCount() < 2 && child != root_) return child->Processing();
    return child->Processing() || OnPath(child);
  }

 private:
  // Puts the container on the path and lets the visitor enter it; then, unless
  // it skips them, lists an object's members (Enter may change the table).
  template <class Visitor>
  [[gnu::always_inline]] void Open(const TJsonObject& container, Visitor& visitor) {
    if (depth_ == path_.size()) path_.emplace_back();
    if (depth_ >= kScanned) [[unlikely]] EnterDeep(container);
    WalkFrame& frame = path_[depth_++];
    frame = WalkFrame{&container};
    frame.walk = this;
    frame.spineBase = spine_.size();
    frame.skipChildren = !visitor.Enter(frame);
    const TJsonTableString* table = container.AsObject();
    if (table && !frame.skipChildren) {
      PrefetchMembers(container, *table);
      PushLeftSpine(table->Root(), 0);
    }
  }

  // A frame is left once its children are done, which leaves the spine as
  // the frame found it.
  void Pop() noexcept {
    --depth_;
    if (depth_ >= kScanned) [[unlikely]] LeaveDeep(*path_[depth_].container);
  }

  [[gnu::noinline]] bool OnPath(const TJsonObject* container) const noexcept {
    const std::size_t scanned = std::min(depth_, kScanned);
    for (std::size_t i = 0; i < scanned; ++i)
      if (path_[i].container == container) return true;
    return depth_ > kScanned && deepPath_.count(container) != 0;
  }

  // Kept out of the walk's loop, which they would only make longer.
  [[gnu::noinline]] void EnterDeep(const TJsonObject& container) { deepPath_.insert(&container); }
  [[gnu::noinline]] void LeaveDeep(const TJsonObject& container) noexcept { deepPath_.erase(&container); }

  void Unwind() noexcept {
    depth_ = 0;
    deepPath_.clear();
    spine_.clear();
  }

  // Takes the frame through its children until the visitor asks to enter one
  // that can be entered (kEnter, the child in frame.child) or to stop
  // (kStop); kNext when the children are done.
  template <class Visitor>
  [[gnu::always_inline]] WalkStep Advance(WalkFrame& frame, Visitor& visitor) {
    const TJsonArray* const array = frame.container->AsArray();
    while (NextChild(frame, array)) {
      const WalkStep step = visitor.Child(frame);
      if (step == WalkStep::kStop) return step;
      if (step == WalkStep::kEnter && IsContainer(frame.child) && !LeadsBack(frame.child))
        return step;
    }
    return WalkStep::kNext;
  }

  // Moves the frame to its next child: the next element of `array`, or of an
  // object the next entry on the spine. False when there is none. An array's
  // length is read again for every element.
  bool NextChild(WalkFrame& frame, const TJsonArray* array) {
    if (array) {
      if (frame.index + 1 >= array->Length()) return false;
      frame.child = array->Item(++frame.index);
      PrefetchElements(*array, frame.index);
      return true;
    }
    if (spine_.size() == frame.spineBase) return false;
    const SpineEntry at = spine_.back();
    spine_.pop_back();
    if (at.entry->FGt && at.depth < TJsonAvlTree::kMaxDepth) PushLeftSpine(at.entry->FGt, at.depth + 1);
    frame.entry = at.entry;
    frame.child = at.entry->FPtr;
    if (spine_.size() != frame.spineBase) PrefetchBlocksAfter(spine_.back().entry->FPtr);
    return true;
  }

  // The entries from `entry` down its FLt side, which come before it in
  // member order. Like TJsonAvlIterator, no deeper than kMaxDepth, so even a
  // table linked by hand into a loop ends. Large trees are far apart in
  // memory: ask early for the values and the FGt sides met on the way.
  [[gnu::always_inline]] void PushLeftSpine(const TJsonAvlEntry* entry, std::ptrdiff_t depth) {
    for (; entry; entry = entry->FLt, ++depth) {
      Prefetch(entry->FPtr);
      Prefetch(entry->FGt);
      spine_.push_back({entry, depth});
      if (depth >= TJsonAvlTree::kMaxDepth) break;
    }
  }

  // The reader makes an object's member values and entries as 64-byte blocks
  // right after the object's own value, in the order of the text, so the
  // first members lie in the lines that follow it (memory/blockpool.h has
  // the rule): ask for those at once, since the walk in member order would
  // wait for them one by one. For a tree laid out otherwise these are merely
  // useless hints.
  static void PrefetchMembers(const TJsonObject& object, const TJsonTableString& table) noexcept {
    const int32_t lines = std::min(2 * table.count(), 16);
    for (int32_t i = 1; i <= lines; ++i) Prefetch(reinterpret_cast<const char*>(&object) + 64 * i);
  }

  // The member visited next: when it is a container, the reader made its
  // table and first members in the blocks right after it. Asked for one
  // member ahead, they have arrived when the walk enters it. (A member may
  // hold no value.)
  static void PrefetchBlocksAfter(const TJsonObject* value) noexcept {
    if (!value) return;
    for (int i = 1; i <= 4; ++i) Prefetch(reinterpret_cast<const char*>(value) + 64 * i);
  }

  // Elements are far apart in memory, and a container element reaches its
  // own members or elements through two more blocks: ask early for the
  // element values, later for the containers of those, and nearer still for
  // what those containers hold first (the root member, or the first elements
  // of coordinate pairs and the like).
  static void PrefetchElements(const TJsonArray& array, int32_t i) noexcept {
    Prefetch(array.Item(i + 8));
    if (const TJsonObject* ahead = array.Item(i + 4)) {
      if (ahead->IsType(stArray)) Prefetch(ahead->AsArray());
      if (ahead->IsType(stObject)) Prefetch(ahead->AsObject());
    }
    if (const TJsonObject* near = array.Item(i + 2)) {
      if (const TJsonArray* elements = near->AsArray()) {
        Prefetch(elements->Item(0));
        Prefetch(elements->Item(1));
      }
      if (const TJsonTableString* table = near->AsObject()) Prefetch(table->Root());
    }
  }

  // The first containers of the path are looked for one by one, the rest in
  // a set: most trees are shallow, and a deep one costs no more per child.
  static constexpr std::size_t kScanned = 16;

  const TJsonObject* root_ = nullptr;
  std::vector<WalkFrame> path_;  // the first depth_ are the path; the rest kept for reuse
  std::size_t depth_ = 0;
  std::unordered_set<const TJsonObject*> deepPath_;  // the containers of the path beyond kScanned
  std::vector<SpineEntry> spine_;  // entries of the objects on the path still to come
};

inline bool WalkFrame::ChildLeadsBack() const noexcept { return walk && walk->LeadsBack(child); }

}  // namespace json_internal
