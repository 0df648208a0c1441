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
#include "tests/support/exact_extended.h"
#include "tests/support/fault_case.h"
#include "tests/runtime/previous_seed.h"
#include "tests/support/opaque.h"

using runtime::Extended;
using runtime::FloatDivisionByZero;
using runtime::FloatInvalid;
using runtime::FloatOverflow;
using testing_support::RunInChild;

namespace {

using testing_support::ExactExtended;
using testing_support::FaultCase;
using testing_support::Keep;
using testing_support::Opaque;

const Extended zero = 0.0, one = 1.0, largest = ExactExtended(~uint64_t{0}, 16383 - 63),
               tiny = ExactExtended(1, -16382);
const Extended not_a_number = std::numeric_limits<double>::quiet_NaN();

TEST(FloatFaultsTest, FaultsStopWithTheirNumbersAndOthersPass) {
  volatile float stored_float;
  volatile double stored_double;
  const FaultCase cases[] = {
      {"0 / 0", [] { Keep(Opaque(zero) / zero); }, FloatInvalid},
      {"1 / 0", [] { Keep(Opaque(one) / zero); }, FloatDivisionByZero},
      {"largest * 2", [] { Keep(Opaque(largest) * Extended(2)); }, FloatOverflow},
      {"1e300 stored as float",
       [&] { stored_float = static_cast<float>(Extended(1e300) * Opaque(one)); }, FloatOverflow},
      {"2^13000 stored as double",
       [&] { stored_double = static_cast<double>(ExactExtended(1, 13000) * Opaque(one)); },
       FloatOverflow},
      {"Ln(0)", [] { Keep(runtime::Ln(Opaque(zero))); }, FloatInvalid},
      {"Ln(-1)", [] { Keep(runtime::Ln(-Opaque(one))); }, FloatInvalid},
      {"Ln(NaN)", [] { Keep(runtime::Ln(Opaque(not_a_number))); }, FloatInvalid},
      {"Sqrt(-1)", [] { Keep(runtime::Sqrt(-Opaque(one))); }, FloatInvalid},
      {"Sqrt(NaN)", [] { Keep(runtime::Sqrt(Opaque(not_a_number))); }, FloatInvalid},
      {"underflow", [] { Keep(Opaque(tiny) * tiny); }, 0},
      {"inexact", [] { Keep(Opaque(one) / Extended(3)); }, 0},
      {"1e300 stored as double",
       [&] { stored_double = static_cast<double>(Extended(1e300) * Opaque(one)); }, 0},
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
  // The exact values rounded to nearest with a 64-bit significand, worked out in 80-digit
  // decimal arithmetic; each rounding goes down or up as its name says. The logarithms are
  // of powers of two, whole multiples of ln 2 in binary: elsewhere the x87's logarithm, which
  // Ln gives bit for bit, may lie one unit from the nearest value (Ln(3) does).
  struct Case {
    const char* name;
    Extended result, expected;
  };
  const Case cases[] = {
      {"Sqrt(2), down", runtime::Sqrt(Opaque(Extended(2))), ExactExtended(0xb504f333f9de6484, -63)},
      {"Sqrt(3), up", runtime::Sqrt(Opaque(Extended(3))), ExactExtended(0xddb3d742c265539e, -63)},
      {"Sqrt(2^-64), exact", runtime::Sqrt(Opaque(Extended(0x1p-64))), Extended(0x1p-32)},
      {"Ln(1), exact", runtime::Ln(Opaque(Extended(1))), Extended(0)},
      {"Ln(2), up", runtime::Ln(Opaque(Extended(2))), ExactExtended(0xb17217f7d1cf79ac, -64)},
      {"Ln(2^-32), up", runtime::Ln(Opaque(Extended(0x1p-32))),
       -ExactExtended(0xb17217f7d1cf79ac, -59)},
      {"Ln(1/2), up", runtime::Ln(Opaque(Extended(0.5))), -ExactExtended(0xb17217f7d1cf79ac, -64)},
  };
  for (const Case& c : cases) {
    // Shown to a double's precision, which SoftExtended and long double both convert to.
    EXPECT_EQ(c.result, c.expected) << c.name << ": " << std::hexfloat
                                    << static_cast<double>(c.result);
  }
  const Extended root = runtime::Sqrt(Opaque(Extended(2)));
  EXPECT_NE(Extended(static_cast<double>(root)), root);
}

TEST(ExtendedTest, DecimalConstantsAreTheNearestValuesWithA64BitSignificand) {
  // The programs' constants as ratios; where long double is as wide or wider, its literal
  // too, rounded twice where it is wider: to long double, then to Extended.
  struct Constant {
    Extended ratio, nearest;
#if __LDBL_MANT_DIG__ >= 64
    Extended literal;
#endif
  };
#if __LDBL_MANT_DIG__ >= 64
#define LITERAL(x) , x
#else
#define LITERAL(x)
#endif
  const Constant constants[] = {
      {runtime::Ratio(83, 1000), ExactExtended(0xa9fbe76c8b439581, -67) LITERAL(0.083L)},
      {runtime::Ratio(3, 100), ExactExtended(0xf5c28f5c28f5c28f, -69) LITERAL(0.03L)},
      {runtime::Ratio(15, 100), ExactExtended(0x999999999999999a, -66) LITERAL(0.15L)},
      {runtime::Ratio(2, 100), ExactExtended(0xa3d70a3d70a3d70a, -69) LITERAL(0.02L)}};
#undef LITERAL
  for (const Constant& c : constants) {
    EXPECT_EQ(c.ratio, c.nearest) << static_cast<double>(c.nearest);
#if __LDBL_MANT_DIG__ >= 64
    EXPECT_EQ(c.literal, c.nearest) << static_cast<double>(c.nearest);
#endif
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
