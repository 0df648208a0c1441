// SoftExtended stops on its own faults, with no help from the processor's traps.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "runtime/exit_codes.h"
#include "runtime/extended_math.h"
#include "runtime/soft_extended.h"
#include "tests/child_process.h"
#include "tests/fault_case.h"
#include "tests/opaque.h"

namespace {

using testing_support::FaultCase;
using testing_support::Keep;

using runtime::FloatDivisionByZero;
using runtime::FloatInvalid;
using runtime::FloatOverflow;
using runtime::SoftExtended;

// Operands at the limits of the format are put through one operation at a time in a child process,
// where a fault ends the child with a runtime error. The first test checks which operations fault,
// and with which exit code; the second checks that the same fault raised from different functions
// is reported at different locations.
const SoftExtended Zero = 0;
const SoftExtended One = 1;
// All 64 significand bits are set under the highest finite exponent, 0x7FFE; 0x7FFF is kept for
// infinities and NaNs. Doubling it or adding it to itself therefore has to overflow.
const SoftExtended Largest({~uint64_t{0}, 0x7FFE});
// The lowest significand bit with exponent field 0 is worth 2^-16445. Its square is far below
// that, so the product rounds to zero.
const SoftExtended Smallest({1, 0});  // the smallest subnormal
// This format stores the leading significand bit, so an infinity has that bit set and the others
// clear.
const SoftExtended Infinity({uint64_t{1} << 63, 0x7FFF});
// 3 << 62 sets the stored leading bit and the one below it, which makes the NaN quiet. Sums and ==
// let it pass, while <, the square root and conversion to an integer fault on it.
const SoftExtended QuietNaN({uint64_t{3} << 62, 0x7FFF});

TEST(SoftExtendedTest, FaultsStopWithTheirRuntimeErrorsAndOthersPass) {
  // An exit code of 0 marks an operation that must return without a fault. The integer rows sit at
  // the uneven ends of int32_t: 2^31 is one past the largest value and faults, while -2^31 is the
  // smallest and passes.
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
      {"NaN + 1, quiet", [] { Keep(QuietNaN + One); }, 0},
      {"NaN == 1, quiet", [] { Keep(QuietNaN == One); }, 0},
      {"underflow to zero", [] { Keep(Smallest * Smallest); }, 0},
      {"inexact", [] { Keep(One / SoftExtended(3)); }, 0},
      {"-2^31 to int32_t", [] { Keep(static_cast<int32_t>(SoftExtended(-2147483648.0))); }, 0},
      {"largest double stored", [] { Keep(static_cast<double>(SoftExtended(1.7e308))); }, 0},
  };
  for (const FaultCase& c : cases) {
    auto result = testing_support::RunInChild(c.operation);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << ": " << result.output;
    if (c.exit_code != 0) {
      // Ties the number in the line to the exit code; the location after " at " is left to the
      // next test.
      EXPECT_TRUE(
          result.output.starts_with("Runtime error " + std::to_string(c.exit_code) + " at "))
          << c.name << ": " << result.output;
    }
  }
}

// Each caller gets its own site in the runtime-error line, not one inside SoftExtended.
[[gnu::noinline]] void DivideZeroByZero() { Keep(Zero / Zero); }
// Repeats the operation above in a second function. noinline keeps each body out of its callers,
// so each operation has a place of its own to report.
[[gnu::noinline]] void DivideZeroByZeroAgain() { Keep(Zero / Zero); }
[[gnu::noinline]] void SqrtOfMinusOne() { Keep(runtime::Sqrt(-One)); }
[[gnu::noinline]] void SqrtOfNaN() { Keep(runtime::Sqrt(QuietNaN)); }
[[gnu::noinline]] void SqrtOfNaNAgain() { Keep(runtime::Sqrt(QuietNaN)); }
[[gnu::noinline]] void StoreLargestAsDouble() { Keep(static_cast<double>(Largest)); }
[[gnu::noinline]] void StoreLargestAsDoubleAgain() { Keep(static_cast<double>(Largest)); }

TEST(SoftExtendedTest, FaultsNameTheSiteOfTheOperation) {
  std::set<std::string> lines;
  // Several sites share an operation and an exit code, so only the location can tell their lines
  // apart.
  const std::pair<void (*)(), int> sites[] = {
      {DivideZeroByZero, FloatInvalid},          {DivideZeroByZeroAgain, FloatInvalid},
      {SqrtOfMinusOne, FloatInvalid},            {SqrtOfNaN, FloatInvalid},
      {SqrtOfNaNAgain, FloatInvalid},            {StoreLargestAsDouble, FloatOverflow},
      {StoreLargestAsDoubleAgain, FloatOverflow}};
  for (auto [site, exit_code] : sites) {
    auto result = testing_support::RunInChild(site);
    EXPECT_EQ(result.exit_code, exit_code) << result.output;
    lines.insert(result.output);
  }
  // The set drops repeated lines, so it holds fewer than the seven sites as soon as two of them
  // report the same location.
  EXPECT_EQ(lines.size(), std::size(sites)) << "two sites name one location";
}

}  // namespace
