// Implementation detail of jsonobject.h: a fixed array of levels, each
// constructed when it is first reached, so that a shallow use (the reader
// evaluating a one-step path) never pays for the deeper ones.
#pragma once

#include <cstdint>
#include <new>

namespace json_internal {

template <class Level, int32_t Count>
class LevelStack {
 public:
  static constexpr int32_t kLevels = Count;

  LevelStack() noexcept {}
  ~LevelStack() {
    while (constructed_ > 0) slots_[--constructed_].level.~Level();
  }
  LevelStack(const LevelStack&) = delete;
  LevelStack& operator=(const LevelStack&) = delete;

  // Level `i`, 0 to kLevels - 1.
  Level& operator[](int32_t i) {
    while (constructed_ <= i) ::new (&slots_[constructed_++].level) Level();
    return slots_[i].level;
  }

 private:
  // Storage for a level without constructing it.
  union Slot {
    Slot() noexcept {}
    ~Slot() {}
    Level level;
  };
  Slot slots_[Count];
  int32_t constructed_ = 0;
};

}  // namespace json_internal
