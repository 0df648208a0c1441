// Ln and Sqrt: extended precision, logl's bits on the x87, and domain faults named at the
// caller's site.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "runtime/exit_codes.h"
#include "runtime/extended_math.h"
#include "tests/support/child_process.h"
#include "tests/support/exact_extended.h"
#include "tests/support/opaque.h"

using runtime::Extended;
using runtime::FloatInvalid;
using testing_support::RunInChild;

namespace {

using testing_support::ExactExtended;
using testing_support::Keep;
using testing_support::Opaque;

const Extended zero = 0.0, one = 1.0;
const Extended not_a_number = std::numeric_limits<double>::quiet_NaN();

TEST(ExtendedMathTest, LnAndSqrtAreExtendedPrecision) {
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

#if __LDBL_MANT_DIG__ == 64
// The extended arguments that no stored sample or draw can be: the ends of the range, the
// neighbours of 1, and both sides of the limits (x86-64's, i386's) between the unit's two
// forms of the logarithm.
TEST(ExtendedMathTest, LnEqualsLoglBitForBitBeyondTheProgramsArguments) {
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

TEST(ExtendedMathTest, DomainFaultsNameTheSiteOfTheCall) {
  std::set<std::string> lines;
  for (void (*site)() : {LnOfZero, LnOfMinusOne, SqrtOfMinusOne, SqrtOfNaN}) {
    auto result = RunInChild(site);
    EXPECT_EQ(result.exit_code, FloatInvalid) << result.output;
    lines.insert(result.output);
  }
  EXPECT_EQ(lines.size(), 4u) << "two sites name one location";
}

}  // namespace
