// The program's wiring: seeded from the platform's clock, the charts on its device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "runtime/clock.h"
#include "runtime/generator.h"
#include "tests/varhist/varhist_rig.h"
#include "varhist/program.h"
#include "varhist/run.h"

namespace {

using testing_support::DeviceLink;
using testing_support::ScriptedDevice;

struct ProgramRun {
  ScriptedDevice device;
  std::unique_ptr<varhist::VarhistState> state = std::make_unique<varhist::VarhistState>();

  // Runs the whole program before the constructor returns; the link is handed over, but the device
  // stays here, so its counters and last frame can be read afterwards.
  explicit ProgramRun(runtime::TimeOfDay time) {
    device.key_per_show = {13, 13, 13, 13};
    runtime::FixedClock clock(time);
    varhist::RunProgram(*state, clock, [this] { return std::make_unique<DeviceLink>(device); });
  }
};

// Compares bits, not values, so 0.0 and -0.0 count as different.
bool SameSamples(const varhist::SampleArray& a, const varhist::SampleArray& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SamePixels(const graphics::Framebuffer& a, const graphics::Framebuffer& b) {
  // Equal sizes must be established first, or memcmp could read past the smaller frame.
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::memcmp(a.Pixels(), b.Pixels(), static_cast<size_t>(a.Width()) * a.Height()) == 0;
}

TEST(RunProgramTest, ShowsTheFourChartsOfTheClocksSeedOnThePlatformsDevice) {
  const runtime::TimeOfDay time{12, 34, 56, 78};
  ProgramRun run(time);
  EXPECT_EQ(run.device.shown, 4);
  EXPECT_TRUE(run.device.closed);
  // One key arrives with each show, so an empty queue means that the last chart's key was read
  // too.
  EXPECT_TRUE(run.device.keys.empty());

  // The reference run gets its seed directly, without a clock, so equal samples show that
  // RunProgram derived the same seed from its clock.
  testing_support::VarhistRig seeded(runtime::SeedFromTime(time));
  seeded.device.key_per_show = {13, 13, 13, 13};
  varhist::RunVarhist(seeded.state, seeded.services);
  EXPECT_TRUE(SameSamples(run.state->UniformSamples, seeded.state.UniformSamples));
  EXPECT_TRUE(SameSamples(run.state->DerivedSamples, seeded.state.DerivedSamples));
  ASSERT_TRUE(run.device.last_frame && seeded.device.last_frame);
  EXPECT_TRUE(SamePixels(*run.device.last_frame, *seeded.device.last_frame));

  // One hundredth of a second later must already give other samples.
  ProgramRun later({12, 34, 56, 79});
  EXPECT_FALSE(SameSamples(run.state->UniformSamples, later.state->UniformSamples));
}

}  // namespace
