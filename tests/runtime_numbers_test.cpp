// Floating-point faults as runtime errors, Ln and Sqrt, the generator and its seed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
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

// Keeps the compiler from folding the operations at build time.
volatile long double zero = 0.0L, one = 1.0L, largest = LDBL_MAX, tiny = LDBL_MIN;
volatile long double not_a_number = std::numeric_limits<long double>::quiet_NaN();

struct FaultCase {
  const char* name;
  std::function<void()> operation;
  int exit_code;
};

TEST(FloatFaultsTest, FaultsStopWithTheirNumbersAndOthersPass) {
  volatile float stored_float;
  volatile double stored_double;
  const FaultCase cases[] = {
      {"0 / 0", [] { zero = zero / zero; }, FloatInvalid},
      {"1 / 0", [] { one = one / zero; }, FloatDivisionByZero},
      {"largest * 2", [] { largest = largest * 2; }, FloatOverflow},
      {"1e300 stored as float", [&] { stored_float = static_cast<float>(1e300L * one); },
       FloatOverflow},
      {"1e4000 stored as double", [&] { stored_double = static_cast<double>(1e4000L * one); },
       FloatOverflow},
      {"Ln(0)", [] { zero = runtime::Ln(zero); }, FloatInvalid},
      {"Ln(-1)", [] { zero = runtime::Ln(-one); }, FloatInvalid},
      {"Ln(NaN)", [] { zero = runtime::Ln(not_a_number); }, FloatInvalid},
      {"Sqrt(-1)", [] { zero = runtime::Sqrt(-one); }, FloatInvalid},
      {"Sqrt(NaN)", [] { zero = runtime::Sqrt(not_a_number); }, FloatInvalid},
      {"underflow", [] { tiny = tiny * tiny; }, 0},
      {"inexact", [] { one = one / 3; }, 0},
      {"1e300 stored as double", [&] { stored_double = static_cast<double>(1e300L * one); }, 0},
  };
  for (const FaultCase& c : cases) {
    auto result = RunInChild([&] {
      runtime::TrapFloatFaults();
      c.operation();
      one = one + 0;  // delivers a pending x87 fault inside this child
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
      zero = zero / zero;
      one = one / 0.0L;
    }
    zero = 0.0L;
    one = 1.0L;
    one = one / zero;
  });
  EXPECT_EQ(result.exit_code, FloatDivisionByZero) << result.output;
}

TEST(FloatFaultsTest, LnAndSqrtAreExtendedPrecision) {
  EXPECT_EQ(runtime::Sqrt(2.0L), sqrtl(2.0L));
  EXPECT_NE(static_cast<long double>(static_cast<double>(runtime::Sqrt(2.0L))),
            runtime::Sqrt(2.0L));
  EXPECT_EQ(runtime::Ln(1.0L), 0.0L);
  EXPECT_EQ(runtime::Ln(0x1p-32L), -32 * logl(2.0L));
}

TEST(GeneratorTest, SeedAdvancesBeforeEveryDrawAndDrawsAreExact) {
  runtime::CongruentialGenerator generator(0);
  EXPECT_EQ(generator.Draw(), (1.0L + 0x1p31L) * 0x1p-32L);
  EXPECT_EQ(generator.Seed(), 1u);
  EXPECT_EQ(generator.Draw(), (134775814.0L + 0x1p31L) * 0x1p-32L);
  EXPECT_EQ(generator.Seed(), 134775814u);
}

TEST(GeneratorTest, DrawsSpanZeroToJustBelowOne) {
  // The seed before a draw whose new seed reads as INT32_MIN gives 0; INT32_MAX gives the
  // largest draw. Solved backwards through the generator's step.
  const uint32_t inverse = 3645876429u;  // 134775813 * inverse = 1 (mod 2^32)
  ASSERT_EQ(134775813u * inverse, 1u);
  auto seed_before = [&](uint32_t next) { return (next - 1u) * inverse; };
  runtime::CongruentialGenerator low(seed_before(0x80000000u));
  EXPECT_EQ(low.Draw(), 0.0L);
  runtime::CongruentialGenerator high(seed_before(0x7FFFFFFFu));
  EXPECT_EQ(high.Draw(), 1.0L - 0x1p-32L);
}

TEST(GeneratorTest, SeedFromTimeOfDay) {
  EXPECT_EQ(runtime::SeedFromTime({12, 34, 56, 78}),
            static_cast<uint32_t>((56 * 256 + 78) << 16 | (12 * 256 + 34)));
  EXPECT_EQ(runtime::SeedFromTime({0, 0, 0, 0}), 0u);
  EXPECT_EQ(runtime::SeedFromTime({23, 59, 59, 99}), 0x3B63173Bu);
}

}  // namespace
