// Routes new and delete of the classes a document is made of to the block pool.
#include <quorlin/jsonobject.h>

#include "blockpool.h"

namespace json_internal {

void* PoolAllocated::operator new(std::size_t size) { return PoolAllocate(size); }

void PoolAllocated::operator delete(void* block, std::size_t size) noexcept {
  PoolFree(block, size);
}

}  // namespace json_internal
