// The system's local clock: the local date and time to the millisecond.
#pragma once

#include "clock.h"

class LocalClock : public Clock {
 public:
  LocalDateTime Now() const override;
};
