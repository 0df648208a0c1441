// The local time of day, to the hundredth of a second.
#include "runtime/clock.h"

#include <ctime>

namespace runtime {

TimeOfDay SystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10000000)};
}

}  // namespace runtime
