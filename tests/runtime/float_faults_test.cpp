// Floating-point faults as runtime errors: which operations stop, with which numbers, and
// library code with the traps off.
#include <gtest/gtest.h>

#include <limits>

#include "runtime/exit_codes.h"
#include "runtime/extended_math.h"
#include "runtime/float_faults.h"
#include "tests/support/child_process.h"
#include "tests/support/exact_extended.h"
#include "tests/support/fault_case.h"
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

// ExactExtended takes a significand and a power of two. `largest` is (2^64 - 1) * 2^16320, just
// under 2^16384, so doubling it overflows. `tiny` is 2^-16382, and its square, 2^-32764, lies far
// below even the subnormals.
const Extended zero = 0.0, one = 1.0, largest = ExactExtended(~uint64_t{0}, 16383 - 63),
               tiny = ExactExtended(1, -16382);
// The NaN is quiet, so copying or converting it raises no fault; the stop has to come from Ln or
// Sqrt.
const Extended not_a_number = std::numeric_limits<double>::quiet_NaN();

TEST(FloatFaultsTest, FaultsStopWithTheirNumbersAndOthersPass) {
  // Volatile keeps the narrowing stores in the program although nothing reads them back; narrowing
  // is where these cases overflow.
  volatile float stored_float;
  volatile double stored_double;
  // An expected code of 0 means the operation must pass and the child end normally. 1e300 appears
  // twice because it is beyond a float's range, about 3.4e38, but within a double's, about
  // 1.8e308.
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
    // A fault ends the process, so each case gets its own child, and the traps are switched on
    // there, leaving the test process as it was.
    auto result = RunInChild([&] {
      runtime::TrapFloatFaults();
      c.operation();
      Keep(Opaque(one) + Extended(0));  // delivers a pending x87 fault inside this child
    });
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << ": " << result.output;
    // Only a case that stops owes an error line; one that passes is judged by its exit code alone.
    if (c.exit_code != 0) {
      EXPECT_TRUE(result.output.starts_with("Runtime error ")) << c.name;
    }
  }
}

#if defined(__x86_64__) || defined(__i386__) || defined(__s390x__)
// The units that trap (SSE or the x87, the s390x FPC; ARM's VFP units mostly have no
// traps): the program's own double arithmetic stops with each fault's number as well, as
// the trap bits and the fault's kind are read from the unit's registers.
TEST(FloatFaultsTest, DoubleFaultsStopWhereTheUnitTraps) {
  const double zero_double = 0.0, one_double = 1.0;
  const double largest_double = std::numeric_limits<double>::max();
  // This is the smallest normal double, about 2.2e-308; times 1e-300 it falls below the least
  // subnormal and becomes zero.
  const double least_double = std::numeric_limits<double>::min();
  const FaultCase cases[] = {
      {"0 / 0", [&] { Keep(Opaque(zero_double) / zero_double); }, FloatInvalid},
      {"1 / 0", [&] { Keep(Opaque(one_double) / zero_double); }, FloatDivisionByZero},
      {"largest * 2", [&] { Keep(Opaque(largest_double) * 2.0); }, FloatOverflow},
      {"underflow", [&] { Keep(Opaque(least_double) * 1e-300); }, 0},
      {"inexact", [&] { Keep(Opaque(one_double) / 3.0); }, 0},
      {"1 / 0 with the traps off",
       [&] {
         // The guard lives until this lambda returns, so the addition that follows in the child
         // runs with traps on again and must not stop for the division made here.
         runtime::FloatTrapsOff library_code;
         Keep(Opaque(one_double) / zero_double);
       },
       0},
  };
  for (const FaultCase& c : cases) {
    auto result = RunInChild([&] {
      runtime::TrapFloatFaults();
      c.operation();
      Keep(Opaque(one_double) + 0.0);  // delivers a pending x87 fault inside this child
    });
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << ": " << result.output;
  }
}
#endif

TEST(FloatFaultsTest, TrapsOffLetsLibraryCodeFaultAndThenTrapsAgain) {
  auto result = RunInChild([] {
    runtime::TrapFloatFaults();
    {
      // The inner braces end the guard's life before the last division.
      runtime::FloatTrapsOff library_code;
      // Were the traps still on, this would end the child with FloatInvalid, not the code expected
      // below.
      Keep(Opaque(0.0L) / Opaque(0.0L));
      Keep(Opaque(1.0L) / Opaque(0.0L));
    }
    // The traps are back, so this division must stop the child; if it passed, the exit code would
    // be 0.
    Keep(Opaque(one) / Opaque(zero));
  });
  EXPECT_EQ(result.exit_code, FloatDivisionByZero) << result.output;
}

}  // namespace
