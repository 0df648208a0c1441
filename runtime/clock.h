// The local time of day, to the hundredth of a second.
#pragma once

namespace runtime {

struct TimeOfDay {
  int hour;        // 0..23
  int minute;      // 0..59
  int second;      // 0..59
  int hundredths;  // 0..99
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay Now() = 0;
};

// The system's real-time clock in the local time zone.
class SystemClock : public Clock {
 public:
  TimeOfDay Now() override;
};

// A clock that always shows one time of day: a run for a chosen time.
class FixedClock : public Clock {
 public:
  explicit FixedClock(TimeOfDay time) : time_(time) {}
  TimeOfDay Now() override { return time_; }

 private:
  TimeOfDay time_;
};

}  // namespace runtime
