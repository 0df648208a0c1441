// The page's clock: the time of day the page chose for the run.
#include "runtime/web/page_clock.h"

#include <emscripten.h>

namespace {

// The page's Module.timeOfDay() gives [hour, minute, second, hundredths].
EM_JS(int, page_time_of_day, (), {
  const time = Module['timeOfDay']();
  return ((time[0] * 64 + time[1]) * 64 + time[2]) * 128 + time[3];
});

}  // namespace

namespace runtime {

TimeOfDay PageClock::Now() {
  int packed = page_time_of_day();
  return {packed >> 19, packed >> 13 & 63, packed >> 7 & 63, packed & 127};
}

}  // namespace runtime
