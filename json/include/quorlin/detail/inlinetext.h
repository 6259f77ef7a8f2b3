// Implementation detail of jsonobject.h: a text kept inside its owner's block
// while it has at most N units, in a block of its own beyond that: one of the
// block pool up to kPooledUnits, else from the heap. A value holds its string
// so and a member entry its name, so that the usual short ones cost no
// allocation of their own and most others no malloc.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "pool.h"

namespace json_internal {

template <uint32_t N>
class InlineText {
  static_assert(N * sizeof(char16_t) >= sizeof(char16_t*), "room for the pointer to a long text");

 public:
  // The most units a block of the pool holds.
  static constexpr uint32_t kPooledUnits = 128;

  InlineText() noexcept = default;
  explicit InlineText(std::u16string_view text) { assign(text); }
  InlineText(const InlineText&) = delete;
  InlineText& operator=(const InlineText&) = delete;
  ~InlineText() { Release(OwnBlock(), FSize); }

  // `text` may lie in this text's own units. Its units are copied once, and
  // the block held before is given back only after that.
  void assign(std::u16string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("text too long");
    const auto size = static_cast<uint32_t>(text.size());
    char16_t* const old = OwnBlock();
    const uint32_t oldSize = FSize;
    if (size > N) {
      char16_t* const heap =
          size <= kPooledUnits
              ? static_cast<char16_t*>(PoolAllocated::operator new(size * sizeof(char16_t)))
              : new char16_t[size];
      std::memcpy(heap, text.data(), size * sizeof(char16_t));
      std::memcpy(FUnits, &heap, sizeof heap);
    } else {
      std::memmove(FUnits, text.data(), size * sizeof(char16_t));
    }
    FSize = size;
    Release(old, oldSize);
  }
  void clear() noexcept {
    Release(OwnBlock(), FSize);
    FSize = 0;
  }

  const char16_t* data() const noexcept { return FSize <= N ? FUnits : Heap(); }
  size_t size() const noexcept { return FSize; }
  bool empty() const noexcept { return FSize == 0; }
  std::u16string_view view() const noexcept { return {data(), FSize}; }
  // The block of a long text's units: from the heap (what delete[] frees),
  // or from the pool; else null.
  char16_t* HeapBlock() const noexcept { return FSize > kPooledUnits ? Heap() : nullptr; }
  const char16_t* PooledBlock() const noexcept {
    return FSize > N && FSize <= kPooledUnits ? Heap() : nullptr;
  }
  operator std::u16string_view() const noexcept { return view(); }

 private:
  // A long text's units are elsewhere; FUnits holds where (not aligned for a
  // pointer, hence the copies).
  char16_t* Heap() const noexcept {
    char16_t* heap;
    std::memcpy(&heap, FUnits, sizeof heap);
    return heap;
  }
  // The block of a long text, of either kind; else null.
  char16_t* OwnBlock() const noexcept { return FSize > N ? Heap() : nullptr; }
  // Gives back `block`, the units of a long text of `size` units (or null).
  static void Release(char16_t* block, uint32_t size) noexcept {
    if (size > kPooledUnits)
      delete[] block;
    else if (block)
      PoolAllocated::operator delete(block, size * sizeof(char16_t));
  }

  uint32_t FSize = 0;
  char16_t FUnits[N];
};

}  // namespace json_internal
