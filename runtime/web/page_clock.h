// The page's clock: the time of day the page chose for the run.
#pragma once

#include "runtime/clock.h"

namespace runtime {

// The page's own local time of day, or the one its address names; the page shows which.
class PageClock : public Clock {
 public:
  TimeOfDay Now() override;
};

}  // namespace runtime
