// The clock the conversions read the moment of conversion from: an interface,
// so that the window passes the system's local clock and tests and the
// command line pass a fixed one.
#pragma once

// A local wall-clock reading, to the millisecond, as the system shows it.
struct LocalDateTime {
  int year = 1970;
  int month = 1;   // 1 to 12
  int day = 1;     // 1 to the month's length
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
};

// A clock that always shows the same reading.
class FixedClock : public Clock {
 public:
  explicit FixedClock(const LocalDateTime& reading) : reading_(reading) {}
  LocalDateTime Now() const override { return reading_; }

 private:
  LocalDateTime reading_;
};
