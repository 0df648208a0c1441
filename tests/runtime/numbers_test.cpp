// Floating-point faults as runtime errors, extended constants, Ln, Sqrt, the generator and
// its seed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/exit_codes.h"
#include "runtime/extended_math.h"
#include "runtime/float_faults.h"
#include "runtime/generator.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_case.h"
#include "tests/runtime/previous_seed.h"
#include "tests/support/opaque.h"

using runtime::Extended;
using runtime::FloatDivisionByZero;
using runtime::FloatInvalid;
using runtime::FloatOverflow;
using testing_support::RunInChild;

namespace {

using testing_support::FaultCase;
using testing_support::Keep;
using testing_support::Opaque;

const Extended zero = 0.0L, one = 1.0L, largest = 0x1.fffffffffffffffep16383L, tiny = 0x1p-16382L;
const Extended not_a_number = std::numeric_limits<long double>::quiet_NaN();

TEST(FloatFaultsTest, FaultsStopWithTheirNumbersAndOthersPass) {
  volatile float stored_float;
  volatile double stored_double;
  const FaultCase cases[] = {
      {"0 / 0", [] { Keep(Opaque(zero) / zero); }, FloatInvalid},
      {"1 / 0", [] { Keep(Opaque(one) / zero); }, FloatDivisionByZero},
      {"largest * 2", [] { Keep(Opaque(largest) * Extended(2)); }, FloatOverflow},
      {"1e300 stored as float",
       [&] { stored_float = static_cast<float>(Extended(1e300L) * Opaque(one)); }, FloatOverflow},
      {"1e4000 stored as double",
       [&] { stored_double = static_cast<double>(Extended(1e4000L) * Opaque(one)); },
       FloatOverflow},
      {"Ln(0)", [] { Keep(runtime::Ln(Opaque(zero))); }, FloatInvalid},
      {"Ln(-1)", [] { Keep(runtime::Ln(-Opaque(one))); }, FloatInvalid},
      {"Ln(NaN)", [] { Keep(runtime::Ln(Opaque(not_a_number))); }, FloatInvalid},
      {"Sqrt(-1)", [] { Keep(runtime::Sqrt(-Opaque(one))); }, FloatInvalid},
      {"Sqrt(NaN)", [] { Keep(runtime::Sqrt(Opaque(not_a_number))); }, FloatInvalid},
      {"underflow", [] { Keep(Opaque(tiny) * tiny); }, 0},
      {"inexact", [] { Keep(Opaque(one) / Extended(3)); }, 0},
      {"1e300 stored as double",
       [&] { stored_double = static_cast<double>(Extended(1e300L) * Opaque(one)); }, 0},
  };
  for (const FaultCase& c : cases) {
    auto result = RunInChild([&] {
      runtime::TrapFloatFaults();
      c.operation();
      Keep(Opaque(one) + Extended(0));  // delivers a pending x87 fault inside this child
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
      Keep(Opaque(0.0L) / Opaque(0.0L));
      Keep(Opaque(1.0L) / Opaque(0.0L));
    }
    Keep(Opaque(one) / Opaque(zero));
  });
  EXPECT_EQ(result.exit_code, FloatDivisionByZero) << result.output;
}

TEST(FloatFaultsTest, LnAndSqrtAreExtendedPrecision) {
  const Extended two = 2.0L;
  EXPECT_EQ(runtime::Sqrt(two), Extended(sqrtl(2.0L)));
  EXPECT_NE(Extended(static_cast<double>(runtime::Sqrt(two))), runtime::Sqrt(two));
  EXPECT_EQ(runtime::Ln(Extended(1.0L)), Extended(0.0L));
  EXPECT_EQ(runtime::Ln(Extended(0x1p-32L)), Extended(-32 * logl(2.0L)));
}

TEST(ExtendedTest, DecimalConstantsAreTheNearestValuesWithA64BitSignificand) {
  // Where long double is wider, the literal is rounded twice: to it, then to Extended.
  struct Constant {
    Extended decimal, nearest;
  };
  const Constant constants[] = {{0.083L, 0xa.9fbe76c8b439581p-7L},
                                {0.03L, 0xf.5c28f5c28f5c28fp-9L},
                                {0.15L, 0x9.99999999999999ap-6L},
                                {0.02L, 0xa.3d70a3d70a3d70ap-9L}};
  for (const Constant& c : constants) {
    EXPECT_EQ(c.decimal, c.nearest) << static_cast<double>(c.decimal);
  }
}

#if __LDBL_MANT_DIG__ == 64
// The extended arguments that no stored sample or draw can be: the ends of the range, the
// neighbours of 1, and both sides of the limits (x86-64's, i386's) between the unit's two
// forms of the logarithm.
TEST(FloatFaultsTest, LnEqualsLoglBitForBitBeyondTheProgramsArguments) {
  std::vector<long double> arguments = {
      LDBL_TRUE_MIN, LDBL_MIN, 0.5L, 1 - 0x1p-64L, 1, 1 + 0x1p-63L, 2, 1e100L, LDBL_MAX,
      std::numeric_limits<long double>::infinity()};
  for (long double limit : {static_cast<long double>(0.29), 0x1.eb851ep-46L}) {
    for (long double edge : {1 - limit, 1 + limit}) {
      arguments.insert(arguments.end(), {nextafterl(edge, 0), edge, nextafterl(edge, 2)});
    }
  }
  for (long double argument : arguments) {
    long double x = Opaque(argument);  // logl at run time, not folded by the compiler
    long double ln = runtime::Ln(x), expected = logl(x);
    EXPECT_EQ(std::memcmp(&ln, &expected, 10), 0) << std::hexfloat << "Ln(" << argument
                                                  << ") = " << ln << ", logl " << expected;
  }
}
#endif

// Each caller gets its own check, so the error line names the caller's site.
[[gnu::noinline]] void LnOfZero() { Keep(runtime::Ln(Opaque(zero))); }
[[gnu::noinline]] void LnOfMinusOne() { Keep(runtime::Ln(-Opaque(one))); }
[[gnu::noinline]] void SqrtOfMinusOne() { Keep(runtime::Sqrt(-Opaque(one))); }
[[gnu::noinline]] void SqrtOfNaN() { Keep(runtime::Sqrt(Opaque(not_a_number))); }

TEST(FloatFaultsTest, DomainFaultsNameTheSiteOfTheCall) {
  std::set<std::string> lines;
  for (void (*site)() : {LnOfZero, LnOfMinusOne, SqrtOfMinusOne, SqrtOfNaN}) {
    auto result = RunInChild(site);
    EXPECT_EQ(result.exit_code, FloatInvalid) << result.output;
    lines.insert(result.output);
  }
  EXPECT_EQ(lines.size(), 4u) << "two sites name one location";
}

TEST(GeneratorTest, SeedAdvancesBeforeEveryDrawAndDrawsAreExact) {
  runtime::CongruentialGenerator generator(0);
  EXPECT_EQ(generator.Draw(), Extended((1.0L + 0x1p31L) * 0x1p-32L));
  EXPECT_EQ(generator.Seed(), 1u);
  EXPECT_EQ(generator.Draw(), Extended((134775814.0L + 0x1p31L) * 0x1p-32L));
  EXPECT_EQ(generator.Seed(), 134775814u);
}

TEST(GeneratorTest, DrawsSpanZeroToJustBelowOne) {
  // The seed before a draw whose new seed reads as INT32_MIN gives 0; INT32_MAX gives the
  // largest draw. Solved backwards through the generator's step.
  runtime::CongruentialGenerator low(testing_support::PreviousSeed(0x80000000u));
  EXPECT_EQ(low.Draw(), Extended(0.0L));
  runtime::CongruentialGenerator high(testing_support::PreviousSeed(0x7FFFFFFFu));
  EXPECT_EQ(high.Draw(), Extended(1.0L - 0x1p-32L));
}

TEST(GeneratorTest, SeedFromTimeOfDay) {
  EXPECT_EQ(runtime::SeedFromTime({12, 34, 56, 78}),
            static_cast<uint32_t>((56 * 256 + 78) << 16 | (12 * 256 + 34)));
  EXPECT_EQ(runtime::SeedFromTime({0, 0, 0, 0}), 0u);
  EXPECT_EQ(runtime::SeedFromTime({23, 59, 59, 99}), 0x3B63173Bu);
}

}  // namespace
