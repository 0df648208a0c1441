// SoftExtended stops on its own faults, with no help from the processor's traps.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "runtime/exit_codes.h"
#include "runtime/extended_math.h"
#include "runtime/soft_extended.h"
#include "tests/runtime/soft_extended_hex.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_case.h"
#include "tests/support/opaque.h"

namespace {

using testing_support::FaultCase;
using testing_support::Keep;

using runtime::FloatDivisionByZero;
using runtime::FloatInvalid;
using runtime::FloatOverflow;
using runtime::SoftExtended;
using testing_support::Hex;

const SoftExtended Zero = 0;
const SoftExtended One = 1;
// The braces hold the significand first, then the word with sign and exponent. All 64 significand
// bits set under 0x7FFE, the top finite exponent, give the largest finite value.
const SoftExtended Largest({~uint64_t{0}, 0x7FFE});
const SoftExtended Smallest({1, 0});  // the smallest subnormal
// The format stores its integer bit explicitly, so infinity needs bit 63 set under exponent
// 0x7FFF. QuietNaN sets bit 62 as well, which is what makes it a quiet NaN rather than a
// signalling one.
const SoftExtended Infinity({uint64_t{1} << 63, 0x7FFF});
const SoftExtended QuietNaN({uint64_t{3} << 62, 0x7FFF});

TEST(SoftExtendedTest, FaultsStopWithTheirRuntimeErrorsAndOthersPass) {
  // An expected code of 0 marks an operation that must not stop. Such rows sit beside stopping
  // ones to fix the boundary: 2^31 does not fit int32_t and stops, while -2^31 is its lowest value
  // and passes.
  const FaultCase cases[] = {
      {"0 / 0", [] { Keep(Zero / Zero); }, FloatInvalid},
      {"infinity - infinity", [] { Keep(Infinity - Infinity); }, FloatInvalid},
      {"0 * infinity", [] { Keep(Zero * Infinity); }, FloatInvalid},
      {"1 / 0", [] { Keep(One / Zero); }, FloatDivisionByZero},
      {"-1 / -0", [] { Keep(-One / -Zero); }, FloatDivisionByZero},
      {"largest * 2", [] { Keep(Largest * SoftExtended(2)); }, FloatOverflow},
      {"largest + largest", [] { Keep(Largest + Largest); }, FloatOverflow},
      {"largest stored as double", [] { Keep(static_cast<double>(Largest)); }, FloatOverflow},
      {"1e39 stored as float", [] { Keep(static_cast<float>(SoftExtended(1e39))); }, FloatOverflow},
      {"NaN to int32_t", [] { Keep(static_cast<int32_t>(QuietNaN)); }, FloatInvalid},
      {"NaN rounded to int32_t", [] { Keep(runtime::RoundToInt32(QuietNaN)); }, FloatInvalid},
      {"infinity to int32_t", [] { Keep(static_cast<int32_t>(Infinity)); }, FloatInvalid},
      {"2^31 to int32_t", [] { Keep(static_cast<int32_t>(SoftExtended(2147483648.0))); },
       FloatInvalid},
      {"NaN < 1", [] { Keep(QuietNaN < One); }, FloatInvalid},
      {"Sqrt(-1)", [] { Keep(runtime::Sqrt(-One)); }, FloatInvalid},
      {"Sqrt(NaN)", [] { Keep(runtime::Sqrt(QuietNaN)); }, FloatInvalid},
      {"Ln(0)", [] { Keep(runtime::Ln(Zero)); }, FloatInvalid},
      {"Ln(-0)", [] { Keep(runtime::Ln(-Zero)); }, FloatInvalid},
      {"Ln(-1)", [] { Keep(runtime::Ln(-One)); }, FloatInvalid},
      {"Ln(NaN)", [] { Keep(runtime::Ln(QuietNaN)); }, FloatInvalid},
      {"Ln(-infinity)", [] { Keep(runtime::Ln(-Infinity)); }, FloatInvalid},
      {"Ln(smallest)", [] { Keep(runtime::Ln(Smallest)); }, 0},
      {"Ln(infinity)", [] { Keep(runtime::Ln(Infinity)); }, 0},
      {"NaN + 1, quiet", [] { Keep(QuietNaN + One); }, 0},
      {"NaN == 1, quiet", [] { Keep(QuietNaN == One); }, 0},
      {"underflow to zero", [] { Keep(Smallest * Smallest); }, 0},
      {"inexact", [] { Keep(One / SoftExtended(3)); }, 0},
      {"-2^31 to int32_t", [] { Keep(static_cast<int32_t>(SoftExtended(-2147483648.0))); }, 0},
      {"largest double stored", [] { Keep(static_cast<double>(SoftExtended(1.7e308))); }, 0},
  };
  for (const FaultCase& c : cases) {
    // A fault ends the process that meets it, so each operation gets its own child; run here, the
    // first stopping row would end the whole test program.
    auto result = testing_support::RunInChild(c.operation);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << ": " << result.output;
    if (c.exit_code != 0) {
      // std::to_string adds no leading zeros, while the runtime-error line pads its number to
      // three digits, so this prefix fits only codes of three digits.
      EXPECT_TRUE(
          result.output.starts_with("Runtime error " + std::to_string(c.exit_code) + " at "))
          << c.name << ": " << result.output;
    }
  }
}

// Each caller gets its own site in the runtime-error line, not one inside SoftExtended.
[[gnu::noinline]] void DivideZeroByZero() { Keep(Zero / Zero); }
// Repeats the division of the function before it on purpose. The two can give different lines only
// if the location reported is the caller's and not one shared inside the operator. Without
// noinline the bodies could be merged into other code and lose their separate sites.
[[gnu::noinline]] void DivideZeroByZeroAgain() { Keep(Zero / Zero); }
[[gnu::noinline]] void SqrtOfMinusOne() { Keep(runtime::Sqrt(-One)); }
[[gnu::noinline]] void LnOfZero() { Keep(runtime::Ln(Zero)); }
[[gnu::noinline]] void LnOfMinusOne() { Keep(runtime::Ln(-One)); }
[[gnu::noinline]] void SqrtOfNaN() { Keep(runtime::Sqrt(QuietNaN)); }
// Paired with SqrtOfNaN in the same way: same operand, same code, so only the location can tell
// the two lines apart.
[[gnu::noinline]] void SqrtOfNaNAgain() { Keep(runtime::Sqrt(QuietNaN)); }
[[gnu::noinline]] void StoreLargestAsDouble() { Keep(static_cast<double>(Largest)); }
// The pair for conversions: the overflow is found while narrowing to double, yet must be reported
// at the cast.
[[gnu::noinline]] void StoreLargestAsDoubleAgain() { Keep(static_cast<double>(Largest)); }

TEST(SoftExtendedTest, FaultsNameTheSiteOfTheOperation) {
  // A set drops duplicates, so it ends with as many lines as there are sites only if no two
  // outputs are equal. Lines with different error numbers differ anyway; the sites that share a
  // number are the ones that test the location.
  std::set<std::string> lines;
  const std::pair<void (*)(), int> sites[] = {
      {DivideZeroByZero, FloatInvalid},          {DivideZeroByZeroAgain, FloatInvalid},
      {SqrtOfMinusOne, FloatInvalid},            {SqrtOfNaN, FloatInvalid},
      {LnOfZero, FloatInvalid},                  {LnOfMinusOne, FloatInvalid},
      {SqrtOfNaNAgain, FloatInvalid},            {StoreLargestAsDouble, FloatOverflow},
      {StoreLargestAsDoubleAgain, FloatOverflow}};
  for (auto [site, exit_code] : sites) {
    auto result = testing_support::RunInChild(site);
    EXPECT_EQ(result.exit_code, exit_code) << result.output;
    lines.insert(result.output);
  }
  EXPECT_EQ(lines.size(), std::size(sites)) << "two sites name one location";
}

// The exact logarithms rounded (computed to 500 bits): at both ends of the range, beside 1,
// where a binary128 logarithm lies too near halfway to round right (1 − 12 2^-64 and the
// like), at the reductions' edges (1/√2, 3/4, 3/2), and of draws and floats.
TEST(SoftExtendedTest, LogarithmsAreTheExactOnesRounded) {
  // Both members are significand, then sign and exponent. A value is significand * 2^(exponent -
  // 16383 - 63), and a negative one adds 0x8000 to the exponent word: ln 2 has 0x3FFE, and ln 1/2
  // has the same significand with 0xBFFE.
  struct Case {
    SoftExtended::Bits x, ln;
  };
  const Case cases[] = {
      {{0x8000000000000000, 0x3FFF}, {0x0000000000000000, 0x0000}},  // 1
      {{0x8000000000000000, 0x4000}, {0xB17217F7D1CF79AC, 0x3FFE}},  // 2
      {{0x8000000000000000, 0x3FFE}, {0xB17217F7D1CF79AC, 0xBFFE}},  // 1/2
      {{0x0000000000000001, 0x0000}, {0xB21B38B6AA03736C, 0xC00C}},  // the smallest
      {{0xFFFFFFFFFFFFFFFF, 0x7FFE}, {0xB17217F7D1CF79AC, 0x400C}},  // the largest
      {{0x8000000000000001, 0x3FFF}, {0xFFFFFFFFFFFFFFFF, 0x3FBF}},  // 1 + 2^-63
      {{0xFFFFFFFFFFFFFFFF, 0x3FFE}, {0x8000000000000000, 0xBFBF}},  // 1 - 2^-64
      {{0xFFFFFFFFFFFFFFF4, 0x3FFE}, {0xC000000000000005, 0xBFC2}},
      {{0xFFFFFFFFFFFFFFD8, 0x3FFE}, {0xA00000000000000D, 0xBFC4}},
      {{0xFFFFFFFFFFFFFFC8, 0x3FFE}, {0xE000000000000019, 0xBFC4}},
      {{0xB504F333F9DE6484, 0x3FFE}, {0xB17217F7D1CF79AD, 0xBFFD}},  // 1/√2
      {{0xC000000000000000, 0x3FFE}, {0x934B1089A6DC93C2, 0xBFFD}},  // 3/4
      {{0xBFFFFFFFFFFFFFFF, 0x3FFF}, {0xCF991F65FCC25F93, 0x3FFD}},  // 3/2 - 2^-63
      {{0x8000000000000000, 0x3FDF}, {0xB17217F7D1CF79AC, 0xC003}},  // 2^-32
      {{0xFFFFFFFF00000000, 0x3FFE}, {0x8000000040000000, 0xBFDF}},  // 1 - 2^-32
      {{0x8000000000000000, 0x3F6A}, {0xCE8ECFE67A3B83A2, 0xC005}},  // 2^-149
  };
  for (const Case& c : cases) {
    // Every bit must agree, with no tolerance for the last place; the first row also requires
    // Ln(1) to be +0 and not -0.
    EXPECT_EQ(Hex(runtime::Ln(SoftExtended(c.x))), Hex(SoftExtended(c.ln)))
        << "Ln(" << Hex(SoftExtended(c.x)) << ")";
  }
  EXPECT_EQ(Hex(runtime::Ln(Infinity)), Hex(Infinity));
}

}  // namespace
