// Routes new and delete of the classes a document is made of to the block pool.
#include <quorlin/jsonobject.h>

#include "memory/blockpool.h"

namespace json_internal {

void* PoolAllocated::operator new(std::size_t size) { return PoolAllocate(size); }

void PoolAllocated::operator delete(void* block, std::size_t size) noexcept {
  PoolFree(block, size);
}

}  // namespace json_internal

// A value's block is told apart by its chunk, whatever size `delete` names.
void* TJsonObject::operator new(std::size_t size, json_internal::ValueBlock block) {
  return json_internal::PoolAllocate(block == json_internal::ValueBlock::kScalar ? kScalarBytes : size);
}

void TJsonObject::operator delete(void* memory, json_internal::ValueBlock) noexcept {
  json_internal::PoolFree(memory, sizeof(TJsonObject));
}
