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
  // The exact values rounded to nearest with a 64-bit significand, worked out in 80-digit
  // decimal arithmetic; each rounding goes down or up as its name says. The logarithms are
  // of powers of two, whole multiples of ln 2 in binary: elsewhere the x87's logarithm, which
  // Ln gives bit for bit, may lie one unit from the nearest value (Ln(3) does).
  struct Case {
    const char* name;
    Extended result, expected;
  };
  const Case cases[] = {
      {"Sqrt(2), down", runtime::Sqrt(Opaque(Extended(2))), 0xb504f333f9de6484p-63L},
      {"Sqrt(3), up", runtime::Sqrt(Opaque(Extended(3))), 0xddb3d742c265539ep-63L},
      {"Sqrt(2^-64), exact", runtime::Sqrt(Opaque(Extended(0x1p-64L))), 0x1p-32L},
      {"Ln(1), exact", runtime::Ln(Opaque(Extended(1))), 0.0L},
      {"Ln(2), up", runtime::Ln(Opaque(Extended(2))), 0xb17217f7d1cf79acp-64L},
      {"Ln(2^-32), up", runtime::Ln(Opaque(Extended(0x1p-32L))), -0xb17217f7d1cf79acp-59L},
      {"Ln(1/2), up", runtime::Ln(Opaque(Extended(0.5L))), -0xb17217f7d1cf79acp-64L},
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
