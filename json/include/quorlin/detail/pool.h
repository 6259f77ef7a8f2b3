// Implementation detail of jsonobject.h: the classes whose objects a document
// is made of (values, member tables and their entries, arrays) derive from
// PoolAllocated, so that `new` and `delete` of them use the library's block
// pool instead of one malloc each.
#pragma once

#include <cstddef>

namespace json_internal {

struct PoolAllocated {
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
};

}  // namespace json_internal
