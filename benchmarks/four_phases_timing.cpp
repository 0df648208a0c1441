// The four phases of a run, each with its chart, timed without Google Benchmark, so that the
// same program runs natively and as wasm under node: prints the median of the runs in ms.
// Usage: four_phases_timing [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/core/key_per_frame_device.h"
#include "runtime/clock.h"
#include "varhist/program.h"
#include "varhist/stores.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 50;
  auto state = std::make_unique<varhist::VarhistState>();
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    *state = {};
    auto start = std::chrono::steady_clock::now();
    runtime::FixedClock clock({12, 34, 56, 78});
    varhist::RunProgram(*state, clock, [] { return std::make_unique<graphics::KeyPerFrameDevice>(); });
    std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
    times.push_back(taken.count());
  }
  std::sort(times.begin(), times.end());
  std::printf("four phases: median %.2f ms of %d runs\n", times[times.size() / 2], runs);
}
