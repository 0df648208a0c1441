// Runs varhist for one clock time without a screen and writes, as each chart is shown, its
// 50 counts and a hash of its pixels; the run's stop follows as the program's own.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "graphics/core/device.h"
#include "graphics/core/framebuffer.h"
#include "runtime/clock.h"
#include "runtime/float_faults.h"
#include "runtime/start.h"
#include "runtime/stop.h"
#include "runtime/write_all.h"
#include "tests/support/fnv1a.h"
#include "varhist/program.h"
#include "varhist/stores.h"

namespace {

// A fingerprint of the colour indexes.
uint64_t PixelHash(const graphics::Framebuffer& frame) {
  testing_support::Fnv1a hash;
  const size_t count = static_cast<size_t>(frame.Width()) * frame.Height();
  for (size_t i = 0; i < count; ++i) hash.Add(frame.Pixels()[i]);
  return hash.Hash();
}

// Writes each shown chart's counts; a key waits at every test but the one right after a
// read, so every key wait ends after one key, whether or not its chart was shown.
class CountingDevice : public graphics::Device {
 public:
  explicit CountingDevice(const varhist::VarhistState& state) : state_(state) {}

  void Show(const graphics::Framebuffer& frame) override {
    std::string line = "chart";
    for (int16_t bin = 1; bin <= varhist::BinCount; ++bin) {
      line += ' ' + std::to_string(state_.Histogram[bin]);
    }
    char hash[32];
    std::snprintf(hash, sizeof hash, " pixels %016llx\n",
                  static_cast<unsigned long long>(PixelHash(frame)));
    runtime::WriteAll(STDOUT_FILENO, line + hash);  // unbuffered, so before the stop's line
  }

  bool KeyWaiting() override {
    if (!just_read_) return true;
    just_read_ = false;
    return false;
  }

  uint8_t ReadKey() override {
    just_read_ = true;
    return ' ';
  }

  void Close() override {}

 private:
  const varhist::VarhistState& state_;
  bool just_read_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  runtime::TimeOfDay time{};
  if (argc != 2 || std::sscanf(argv[1], "%d:%d:%d.%d", &time.hour, &time.minute, &time.second,
                               &time.hundredths) != 4) {
    std::fputs("usage: chart_counts HH:MM:SS.hh\n", stderr);
    return 2;
  }
  runtime::StartProgram();
  runtime::TrapFloatFaults();

  static varhist::VarhistState state{};
  runtime::FixedClock clock(time);
  varhist::RunProgram(state, clock, [] { return std::make_unique<CountingDevice>(state); });
  runtime::Stop(0);
}
