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

}  // namespace json_internal
