// The bins of the edge samples, the last bin's fold, and a sample beyond the histogram.
#include <cmath>
#include <gtest/gtest.h>

#include "runtime/exit_codes.h"
#include "tests/varhist/varhist_rig.h"
#include "varhist/bin_sample.h"

namespace {

using varhist::BinCount;

int BinOf(float sample, double bin_width) {
  varhist::VarhistState state{};
  state.BinWidth = bin_width;
  varhist::BinSample(state, sample);
  for (int16_t bin = 1; bin <= BinCount; ++bin) {
    if (state.Histogram[bin] == 1) return bin;
  }
  return 0;
}

struct BinCase {
  const char* name;
  float sample;
  int bin;
};

// The uniform phase's bin width is the double nearest to 0.02, which lies above it; an
// exact quotient of 0.5 or 1.0 by it lies just below 25 or 50.
const BinCase UniformBinCases[] = {
    {"half", 0.5f, 25},
    {"one", 1.0f, 50},
    {"largest float below one", std::nextafterf(1.0f, 0.0f), 50},
    {"zero", 0.0f, 1},
    {"negative zero", -0.0f, 1},
    {"just above 0.02", std::nextafterf(0.02f, 1.0f), 2},
    {"just below 0.98", std::nextafterf(0.98f, 0.0f), 49},
    {"0.98 as a float, just above it", 0.98f, 50},
};

TEST(BinSampleTest, UniformEdgeSamplesFallIntoTheirBins) {
  for (const BinCase& c : UniformBinCases) {
    varhist::VarhistState state{};
    state.BinWidth = 0.02;
    // The bin number itself, before the last bin's fold could hide a quotient of 50.
    EXPECT_EQ(varhist::BinNumber(state, c.sample), c.bin) << c.name;
    EXPECT_EQ(BinOf(c.sample, 0.02), c.bin) << c.name;
  }
}

TEST(BinSampleTest, QuotientBeyondTheLastBinCountsInBinFifty) {
  // A largest sample whose width rounded down, so that it divides to just above 50.
  using runtime::Extended;
  auto width = [](float sample) -> double { return Extended(sample) / Extended(50); };
  float largest = 1.0f;
  while (Extended(largest) / Extended(width(largest)) < Extended(50)) {
    largest = std::nextafterf(largest, 2.0f);
  }
  EXPECT_EQ(BinOf(largest, width(largest)), 50);
}

TEST(BinSampleTest, SampleFarOutsideTheHistogramStops) {
  EXPECT_EXIT(
      {
        testing_support::StandardOutputToError();
        BinOf(3.0f, 0.02);
      },
      testing::ExitedWithCode(runtime::RangeError),
      testing_support::RuntimeErrorLine(runtime::RangeError));
}

}  // namespace
