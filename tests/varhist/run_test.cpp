// The whole run: four charts and graphics closed, and the runtime-error stops of its phases.
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

#include "runtime/exit_codes.h"
#include "runtime/extended.h"
#include "runtime/float_faults.h"
#include "tests/varhist/varhist_rig.h"
#include "varhist/run.h"

namespace {

using runtime::FloatInvalid;
using testing_support::VarhistRig;
using varhist::ErlangOrder;
using varhist::SampleCount;

TEST(RunVarhistTest, ShowsFourChartsAndClosesGraphics) {
  VarhistRig rig;
  rig.device.key_per_show = {13, 13, 13, 13};
  varhist::RunVarhist(rig.state, rig.services);
  EXPECT_EQ(rig.device.shown, 4);
  EXPECT_TRUE(rig.device.closed);
  EXPECT_TRUE(rig.device.keys.empty());
}

// The run in a child whose faults are trapped; each chart shown writes "shown N".
void RunTrapped(VarhistRig& rig) {
  testing_support::StandardOutputToError();
  runtime::TrapFloatFaults();
  rig.device.report_shows = true;
  rig.device.key_per_show = {13, 13, 13, 13};
  varhist::RunVarhist(rig.state, rig.services);
}

std::string AfterCharts(int charts, int error) {
  std::string shown = "^";
  for (int i = 1; i <= charts; ++i) shown += "shown " + std::to_string(i) + "\n";
  return shown + testing_support::RuntimeErrorLine(error) + "$";
}

// Runs of seed 7 with chosen draws put in the sequence's place, each stopped by its first
// phase that meets them, after the charts before it.
struct StopCase {
  const char* name;
  std::map<long, runtime::Extended> replaced;
  int charts;
};

// Every uniform draw that is stored as 1.0, so that every exponential sample is -0.
std::map<long, runtime::Extended> UniformDrawsStoredAsOne() {
  std::map<long, runtime::Extended> ones;
  for (long draw = 1; draw <= SampleCount; ++draw) ones[draw] = 1.0 - 0x1p-26;
  return ones;
}

const StopCase StopCases[] = {
    {"ZeroUniformDrawStopsTheExponentialPhaseBeforeItsChart", {{1234, 0.0}}, 1},
    {"ZeroErlangDrawStopsTheErlangPhaseBeforeItsChart",
     {{SampleCount + ErlangOrder * 321 + 5, 0.0}}, 2},
    {"PhaseWithoutAPositiveSampleHasBinWidthZeroAndStops", UniformDrawsStoredAsOne(), 1},
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class RunVarhistDeathTest : public testing::TestWithParam<StopCase> {};

TEST_P(RunVarhistDeathTest, StopsWithError207) {
  VarhistRig rig(7, GetParam().replaced);
  EXPECT_EXIT(RunTrapped(rig), testing::ExitedWithCode(FloatInvalid),
              AfterCharts(GetParam().charts, FloatInvalid));
}

INSTANTIATE_TEST_SUITE_P(Draws, RunVarhistDeathTest, testing::ValuesIn(StopCases),
                         [](const testing::TestParamInfo<StopCase>& test_case) {
                           return std::string(test_case.param.name);
                         });

}  // namespace
