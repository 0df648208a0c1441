// The numbers varhist must get exactly: bins of the edge samples, the branch values.
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "runtime/exit_codes.h"
#include "tests/varhist/varhist_rig.h"
#include "varhist/bin_sample.h"
#include "varhist/derived_phases.h"
#include "varhist/fill_uniform.h"

namespace {

using testing_support::VarhistRig;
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

TEST(FillUniformTest, StoresTheNearestDoubleToTwoHundredthsAsBinWidth) {
  VarhistRig rig;
  varhist::FillUniform(rig.state, rig.generator);
  EXPECT_EQ(rig.state.BinWidth, 0.02);
}

TEST(FillUniformTest, DrawsRoundingToOneAreStoredAsOneAndCountedInBinFifty) {
  VarhistRig rig(1, {{1, 1.0 - 0x1p-25}, {2, 1.0 - 0x1p-26}, {3, 0x1p-32}, {4, 0.0}});
  varhist::FillUniform(rig.state, rig.generator);
  EXPECT_EQ(rig.state.UniformSamples[1], 1.0f);
  EXPECT_EQ(rig.state.UniformSamples[2], 1.0f);
  EXPECT_EQ(rig.state.UniformSamples[3], 0x1p-32f);
  EXPECT_EQ(rig.state.UniformSamples[4], 0.0f);
  EXPECT_GE(rig.state.Histogram[50], 2);
}

std::string Printed(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

TEST(DeriveHyperexponentialTest, BranchValuesComeOutExactly) {
  VarhistRig rig;
  rig.device.key_per_show = {13, 13};
  rig.StartGraphics();
  varhist::FillUniform(rig.state, rig.generator);
  varhist::DeriveHyperexponential(rig.state, rig.platform);
  EXPECT_EQ(rig.state.PhaseParameter, 0.03);
  EXPECT_EQ(Printed(rig.state.BranchProbability), "0.11270166537925831");
  EXPECT_EQ(Printed(rig.state.BranchRate1), "0.0067620999227554985");
  EXPECT_EQ(Printed(rig.state.BranchRate2), "0.0532379000772445");
}

}  // namespace
