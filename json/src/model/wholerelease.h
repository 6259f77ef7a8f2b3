// Freeing a read document by the chunks it was read into, by the rules at the
// top of memory/blockpool.h. Internal to the library.
#pragma once

#include <quorlin/jsonobject.h>

namespace json_internal {

struct WholeRelease {
  // Frees `root`, a value whose count has fallen to 0, and everything in it,
  // and returns true, when it is the root of a document kept in a region of
  // the block pool (PoolRegion) and that document is whole: it holds exactly
  // the region's blocks and no part of it is held from outside. Any other
  // document read into a region gets ordinary chunks, and false: the caller
  // frees the root as any value.
  static bool Free(TJsonObject* root) noexcept;

 private:
  class DocumentWalk;
};

}  // namespace json_internal
