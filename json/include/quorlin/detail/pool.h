// Implementation detail of jsonobject.h: the classes whose objects a document
// is made of (values, member tables and their entries, arrays) derive from
// PoolAllocated, so that `new` and `delete` of them use the library's block
// pool instead of one malloc each; a value may be made in a block as small as
// its kind needs.
#pragma once

#include <cstddef>
#include <string_view>

#include "../jsontypes.h"

namespace json_internal {

struct PoolAllocated {
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
};

// The block a value is made in: a scalar other than a string (which keeps its
// text in the value's block) needs only the pool's smallest block.
enum class ValueBlock : bool { kFull, kScalar };

inline ValueBlock BlockFor(TJsonType kind) noexcept {
  return kind == stObject || kind == stArray || kind == stString ? ValueBlock::kFull
                                                                  : ValueBlock::kScalar;
}
inline ValueBlock BlockFor(bool) noexcept { return ValueBlock::kScalar; }
inline ValueBlock BlockFor(int64_t) noexcept { return ValueBlock::kScalar; }
inline ValueBlock BlockFor(double) noexcept { return ValueBlock::kScalar; }
inline ValueBlock BlockFor(Currency) noexcept { return ValueBlock::kScalar; }
inline ValueBlock BlockFor(std::u16string_view) noexcept { return ValueBlock::kFull; }

}  // namespace json_internal
