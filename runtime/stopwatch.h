// Time passed on the monotonic clock, for waits that have a bound.
#pragma once

#include <time.h>

namespace runtime {

// Starts when made. Async-signal-safe: clock_gettime is.
class Stopwatch {
 public:
  Stopwatch() { clock_gettime(CLOCK_MONOTONIC, &start_); }

  long ElapsedMs() const {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start_.tv_sec) * 1000 + (now.tv_nsec - start_.tv_nsec) / 1000000;
  }

 private:
  timespec start_;
};

}  // namespace runtime
