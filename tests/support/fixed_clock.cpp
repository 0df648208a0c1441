// The environment that fixes a run's clock through libfaketime.
#include "tests/support/fixed_clock.h"

namespace testing_support {

testing::AssertionResult FixedClockAvailable() {
  if (*FAKETIME_LIBRARY != '\0') return testing::AssertionSuccess();
  return testing::AssertionFailure() << "libfaketime is missing (package faketime)";
}

std::map<std::string, std::string> FixedClock(const std::string& time_of_day) {
  // A preloaded library is not first in line, which AddressSanitizer would refuse.
  return {{"LD_PRELOAD", FAKETIME_LIBRARY},
          {"FAKETIME", "2026-01-01 " + time_of_day},
          {"TZ", "UTC"},
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

}  // namespace testing_support
