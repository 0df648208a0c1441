// The uniform phase: its bin width, and draws that round to one as floats.
#include <gtest/gtest.h>

#include "tests/varhist/varhist_rig.h"
#include "varhist/fill_uniform.h"

namespace {

using testing_support::VarhistRig;

TEST(FillUniformTest, StoresTheNearestDoubleToTwoHundredthsAsBinWidth) {
  VarhistRig rig;
  varhist::FillUniform(rig.state, rig.generator);
  EXPECT_EQ(rig.state.BinWidth, 0.02);
}

TEST(FillUniformTest, DrawsRoundingToOneAreStoredAsOneAndCountedInBinFifty) {
  // Floats just below one lie 2^-24 apart, so 1 - 2^-25 is a tie that goes to the even 1.0, and 1
  // - 2^-26 is nearer to 1.0 anyway.
  VarhistRig rig(1, {{1, 1.0 - 0x1p-25}, {2, 1.0 - 0x1p-26}, {3, 0x1p-32}, {4, 0.0}});
  varhist::FillUniform(rig.state, rig.generator);
  EXPECT_EQ(rig.state.UniformSamples[1], 1.0f);
  EXPECT_EQ(rig.state.UniformSamples[2], 1.0f);
  EXPECT_EQ(rig.state.UniformSamples[3], 0x1p-32f);
  EXPECT_EQ(rig.state.UniformSamples[4], 0.0f);
  // At least two, because later draws of the same run can land in the last bin too.
  EXPECT_GE(rig.state.Histogram[50], 2);
}

}  // namespace
