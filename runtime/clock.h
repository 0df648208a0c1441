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

}  // namespace runtime
