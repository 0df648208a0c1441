// The environment that fixes a run's clock through libfaketime, so that the seed taken from
// the time of day, and with it every chart, is known (tests/support/common.sh has it for the
// scripts).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace testing_support {

// Whether libfaketime was found when the build was configured; says which package has it.
testing::AssertionResult FixedClockAvailable();

// The entries for a clock that starts at `time_of_day` (as "12:34:56.78") on 2026-01-01 UTC.
std::map<std::string, std::string> FixedClock(const std::string& time_of_day);

}  // namespace testing_support
