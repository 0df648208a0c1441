// Floating-point faults as runtime errors, Ln and Sqrt, the generator and its seed.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "runtime/clock.h"
#include "runtime/exit_codes.h"
#include "runtime/extended_math.h"
#include "runtime/float_faults.h"
#include "runtime/generator.h"
#include "tests/child_process.h"

using runtime::FloatDivisionByZero;
using runtime::FloatInvalid;
using runtime::FloatOverflow;
using testing_support::RunInChild;

namespace {

using runtime::Extended;

// Hides a value from the compiler, so that no operation on it is folded at build time.
template <typename T>
T Opaque(T value) {
  asm volatile("" : "+m"(value));
  return value;
}

// Makes the compiler compute a value it would otherwise drop.
template <typename T>
void Keep(T value) {
  asm volatile("" : : "m"(value));
}

struct FaultCase {
  const char* name;
  std::function<void()> operation;
  int exit_code;
};

// Extended operands within their range that no double reaches.
constexpr long double Huge = 1e4000L, Minute = 1e-4000L;

TEST(FloatFaultsTest, FaultsStopWithTheirNumbersAndOthersPass) {
  const Extended zero = 0.0, one = 1.0, minus_one = -1.0;
  const Extended not_a_number = std::numeric_limits<double>::quiet_NaN();
  const FaultCase cases[] = {
      {"0 / 0", [&] { Keep(Opaque(zero) / zero); }, FloatInvalid},
      {"1 / 0", [&] { Keep(Opaque(one) / zero); }, FloatDivisionByZero},
      {"1e4000 * 1e4000", [] { Keep(Opaque(Extended(Huge)) * Extended(Huge)); }, FloatOverflow},
      {"1e300 stored as float", [] { Keep(static_cast<float>(Opaque(Extended(1e300)))); },
       FloatOverflow},
      {"1e4000 stored as double", [] { Keep(static_cast<double>(Opaque(Extended(Huge)))); },
       FloatOverflow},
      {"Ln(0)", [&] { Keep(runtime::Ln(Opaque(zero))); }, FloatInvalid},
      {"Ln(-1)", [&] { Keep(runtime::Ln(Opaque(minus_one))); }, FloatInvalid},
      {"Ln(NaN)", [&] { Keep(runtime::Ln(Opaque(not_a_number))); }, FloatInvalid},
      {"Sqrt(-1)", [&] { Keep(runtime::Sqrt(Opaque(minus_one))); }, FloatInvalid},
      {"Sqrt(NaN)", [&] { Keep(runtime::Sqrt(Opaque(not_a_number))); }, FloatInvalid},
      {"underflow", [] { Keep(Opaque(Extended(Minute)) * Extended(Minute)); }, 0},
      {"inexact", [&] { Keep(Opaque(one) / Extended(3.0)); }, 0},
      {"1e300 stored as double", [] { Keep(static_cast<double>(Opaque(Extended(1e300)))); }, 0},
  };
  for (const FaultCase& c : cases) {
    auto result = RunInChild([&] {
      runtime::TrapFloatFaults();
      c.operation();
      Keep(Opaque(Extended(1.0)) + Extended(0.0));  // delivers a pending x87 fault here
    });
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << ": " << result.output;
    if (c.exit_code != 0) {
      EXPECT_TRUE(result.output.starts_with("Runtime error ")) << c.name;
    }
  }
}

TEST(FloatFaultsTest, TrapsOffLetsLibraryCodeFaultAndThenTrapsAgain) {
  auto result = RunInChild([] {
    runtime::TrapFloatFaults();
    {
      runtime::FloatTrapsOff library_code;
      Keep(Opaque(0.0) / 0.0);
      Keep(Opaque(1.0) / 0.0);
    }
    Keep(Opaque(Extended(1.0)) / Extended(0.0));
    Keep(Opaque(Extended(1.0)) + Extended(0.0));
  });
  EXPECT_EQ(result.exit_code, FloatDivisionByZero) << result.output;
}

TEST(FloatFaultsTest, LnAndSqrtAreExtendedPrecision) {
  // The square root of 2 and the logarithm of 2 to 64 bits, rounded to nearest.
  const Extended root_two = 0xB504F333F9DE6484p-63L;
  const Extended ln_two = 0xB17217F7D1CF79ACp-64L;
  EXPECT_EQ(runtime::Sqrt(Opaque(Extended(2.0))), root_two);
  EXPECT_NE(Extended(static_cast<double>(root_two)), root_two);
  EXPECT_EQ(runtime::Ln(Opaque(Extended(1.0))), Extended(0.0));
  EXPECT_EQ(runtime::Ln(Opaque(Extended(0x1p-32))), -(Extended(32.0) * ln_two));
}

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
  const uint32_t inverse = 3645876429u;  // 134775813 * inverse = 1 (mod 2^32)
  ASSERT_EQ(134775813u * inverse, 1u);
  auto seed_before = [&](uint32_t next) { return (next - 1u) * inverse; };
  runtime::CongruentialGenerator low(seed_before(0x80000000u));
  EXPECT_EQ(low.Draw(), Extended(0.0));
  runtime::CongruentialGenerator high(seed_before(0x7FFFFFFFu));
  EXPECT_EQ(high.Draw(), Extended(1.0 - 0x1p-32));
}

TEST(GeneratorTest, SeedFromTimeOfDay) {
  EXPECT_EQ(runtime::SeedFromTime({12, 34, 56, 78}),
            static_cast<uint32_t>((56 * 256 + 78) << 16 | (12 * 256 + 34)));
  EXPECT_EQ(runtime::SeedFromTime({0, 0, 0, 0}), 0u);
  EXPECT_EQ(runtime::SeedFromTime({23, 59, 59, 99}), 0x3B63173Bu);
}

}  // namespace
