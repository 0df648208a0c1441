// The congruential generator: its step, the range of its draws, and its seed from the clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/clock.h"
#include "runtime/extended.h"
#include "runtime/generator.h"
#include "tests/runtime/previous_seed.h"

using runtime::Extended;

namespace {

TEST(GeneratorTest, SeedAdvancesBeforeEveryDrawAndDrawsAreExact) {
  runtime::CongruentialGenerator generator(0);
  EXPECT_EQ(generator.Draw(), Extended((1.0 + 0x1p31) * 0x1p-32));
  EXPECT_EQ(generator.Seed(), 1u);
  EXPECT_EQ(generator.Draw(), Extended((134775814.0 + 0x1p31) * 0x1p-32));
  EXPECT_EQ(generator.Seed(), 134775814u);
}

TEST(GeneratorTest, DrawsSpanZeroToJustBelowOne) {
  // The seed before a draw whose new seed reads as INT32_MIN gives 0; INT32_MAX gives the
  // largest draw. Solved backwards through the generator's step.
  runtime::CongruentialGenerator low(testing_support::PreviousSeed(0x80000000u));
  EXPECT_EQ(low.Draw(), Extended(0.0));
  runtime::CongruentialGenerator high(testing_support::PreviousSeed(0x7FFFFFFFu));
  EXPECT_EQ(high.Draw(), Extended(1.0 - 0x1p-32));
}

TEST(GeneratorTest, SeedFromTimeOfDay) {
  // Worked out by hand: second and hundredths are the high bytes, hour and minute the low.
  struct Case {
    runtime::TimeOfDay time;
    uint32_t seed;
  };
  const Case cases[] = {
      {{12, 34, 56, 78}, 0x384E0C22u}, {{0, 0, 0, 0}, 0u},
      {{23, 59, 59, 99}, 0x3B63173Bu}, {{23, 0, 0, 0}, 0x00001700u},
      {{0, 59, 0, 0}, 0x0000003Bu},    {{0, 0, 59, 0}, 0x3B000000u},
      {{0, 0, 0, 99}, 0x00630000u},    {{1, 1, 1, 1}, 0x01010101u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime::SeedFromTime(c.time), c.seed)
        << c.time.hour << ":" << c.time.minute << ":" << c.time.second << "." << c.time.hundredths;
  }
}

}  // namespace
