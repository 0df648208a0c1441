// SoftExtended against the x87 itself: random operands of every kind, and constructed ties.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "fixtures/x87_reference.h"
#include "runtime/soft_extended.h"
#include "tests/runtime/extended_operands.h"
#include "tests/runtime/soft_extended_hex.h"
#include "tests/support/difference_count.h"
#include "tests/support/opaque.h"

namespace {

using runtime::Outcome;
using runtime::SoftExtended;
using testing_support::Combination;
using testing_support::ExtendedOperands;
using testing_support::OnX87;
using testing_support::Opaque;
using testing_support::Soft;
using testing_support::X87Value;

// Enough for every path to be taken many times, few enough for a test run of seconds.
constexpr int RandomOperands = 1 << 19;

// Splits the word into its sign, bit 15, and its 15 exponent bits: -1 has 0xBFFF, which gives a
// set sign and exponent 0x3FFF. It goes the opposite way to Soft.
long double Hard(SoftExtended x) {
  SoftExtended::Bits bits = x.bits();
  return X87Value(bits.sign_exponent >> 15 != 0, bits.sign_exponent & 0x7FFF, bits.significand);
}

std::string Hex(long double x) { return testing_support::Hex(Soft(x)); }

template <typename T>
std::string Hex(T x) {
  // Starts from zero because a float or int32_t fills only the low four bytes; the rest must not
  // print as garbage. 1.0f gives 3f800000. T may have at most eight bytes.
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof x);
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(bits));
  return text;
}

template <typename T>
bool SameValue(T a, T b) {
  // A long double has padding bytes with no fixed content, so memcmp could find a difference
  // between equal values. For the other types memcmp is stricter than ==: it tells +0 from -0 and
  // lets a NaN match only the same NaN bits.
  if constexpr (std::is_same_v<T, long double>) {
    return testing_support::SameBits(a, b);
  } else {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
}

// Counts the operations whose value or faults differ from the x87's.
class Differences : public testing_support::DifferenceCount {
 public:
  template <typename T>
  void Check(const std::string& operands, Outcome<T> soft, Outcome<T> x87) {
    // Value and faults must both agree: a right result that raises the wrong faults counts as a
    // difference.
    Count(SameValue(soft.value, x87.value) && soft.faults == x87.faults, [&] {
      return operands + ": soft " + Hex(soft.value) + " faults " + std::to_string(soft.faults) +
             ", x87 " + Hex(x87.value) + " faults " + std::to_string(x87.faults);
    });
  }

  // The template above needs one type on both sides, so this overload first turns the soft result
  // into a long double with Hard and leaves the comparison to the template.
  void Check(const std::string& operands, Outcome<SoftExtended> soft, Outcome<long double> x87) {
    Check(operands, Outcome<long double>{Hard(soft.value), soft.faults}, x87);
  }
};

struct BinaryOperation {
  const char* name;
  // Tells ExtendedOperands::Partner which kind of operation the second operand is drawn for.
  Combination combination;
  Outcome<SoftExtended> (*soft)(SoftExtended, SoftExtended);
  long double (*x87)(long double, long double);
};

// The order matters: the tests of ties take add, subtract, multiply and divide by their indexes 0
// to 3.
const BinaryOperation BinaryOperations[] = {
    {"+", Combination::Sum, runtime::masked::Add,
     [](long double a, long double b) { return Opaque(a) + Opaque(b); }},
    {"-", Combination::Sum, runtime::masked::Subtract,
     [](long double a, long double b) { return Opaque(a) - Opaque(b); }},
    {"*", Combination::Product, runtime::masked::Multiply,
     [](long double a, long double b) { return Opaque(a) * Opaque(b); }},
    {"/", Combination::Quotient, runtime::masked::Divide,
     [](long double a, long double b) { return Opaque(a) / Opaque(b); }},
};

void CheckBinary(Differences& differences, const BinaryOperation& operation, long double a,
                 long double b) {
  // Both sides start from the same long doubles: Soft converts them for the software operation,
  // and OnX87 runs the hardware one and returns its value together with its faults.
  differences.Check(Hex(a) + " " + operation.name + " " + Hex(b), operation.soft(Soft(a), Soft(b)),
                    OnX87([&] { return operation.x87(a, b); }));
}

long double X87SquareRoot(long double x) {
  // The "+t" operand is the top of the x87 stack, which fsqrt replaces in place.
  asm volatile("fsqrt" : "+t"(x));
  return x;
}

int32_t X87TruncateToInt32(long double x) {
  int32_t result;
  // fisttp truncates whatever rounding mode is set, so 2.75 gives 2 and -2.75 gives -2. It also
  // pops the stack, and the "st" clobber tells the compiler that the input register is gone.
  asm volatile("fisttpl %0" : "=m"(result) : "t"(x) : "st");
  return result;
}

// fcomi for the ordered comparisons, fucomi for equality: which faults each raises.
std::partial_ordering X87Compare(long double a, long double b, runtime::NanComparison nan) {
  bool below, equal, unordered;
  // fcomi raises the invalid fault for a quiet NaN too, while fucomi raises it only for a
  // signalling one.
  if (nan == runtime::NanComparison::Signals) {
    asm volatile("fcomi %%st(1), %%st"
                 : "=@ccb"(below), "=@ccz"(equal), "=@ccp"(unordered)
                 : "t"(a), "u"(b));
  } else {
    asm volatile("fucomi %%st(1), %%st"
                 : "=@ccb"(below), "=@ccz"(equal), "=@ccp"(unordered)
                 : "t"(a), "u"(b));
  }
  // Unordered has to be tested first, because a NaN sets all three flags and would otherwise pass
  // for equal. The carry flag means that st(0), which holds a, is below st(1), which holds b.
  if (unordered) return std::partial_ordering::unordered;
  if (equal) return std::partial_ordering::equivalent;
  return below ? std::partial_ordering::less : std::partial_ordering::greater;
}

// The faults of each value are compared, and the orderings by their meaning.
void CheckCompare(Differences& differences, long double a, long double b) {
  for (auto nan : {runtime::NanComparison::Signals, runtime::NanComparison::Quiet}) {
    auto soft = runtime::masked::Compare(Soft(a), Soft(b), nan);
    auto x87 = OnX87([&] {
      // Packs the ordering into a number: 4 for less, 2 for equal, 1 for greater, and 0 for
      // unordered, where all three tests are false. Comparing three times does no harm to the
      // faults, since the x87's exception flags stay set once raised.
      return static_cast<int>(X87Compare(a, b, nan) < 0) * 4 +
             static_cast<int>(X87Compare(a, b, nan) == 0) * 2 +
             static_cast<int>(X87Compare(a, b, nan) > 0);
    });
    // Must use the same weights as the x87 lambda above, or equal orderings would count as
    // differences.
    int soft_code = (soft.value < 0) * 4 + (soft.value == 0) * 2 + (soft.value > 0);
    differences.Check(Hex(a) + " <=> " + Hex(b), Outcome<int>{soft_code, soft.faults}, x87);
  }
}

TEST(SoftExtendedX87Test, ArithmeticMatchesOnRandomOperands) {
  for (const BinaryOperation& operation : BinaryOperations) {
    // A new generator with a fixed seed for each operation makes a failure repeatable, and adding
    // or reordering operations does not change the operands the others get.
    ExtendedOperands operands(0x5EED0001);
    Differences differences;
    for (int i = 0; i < RandomOperands; ++i) {
      long double a = operands.Any();
      long double b = operands.Partner(a, operation.combination);
      CheckBinary(differences, operation, a, b);
    }
    differences.Expect(operation.name);
  }
}

TEST(SoftExtendedX87Test, SquareRootMatchesOnRandomOperands) {
  ExtendedOperands operands(0x5EED0002);
  Differences differences;
  for (int i = 0; i < RandomOperands; ++i) {
    long double a = operands.Any();
    differences.Check("sqrt " + Hex(a), runtime::masked::SquareRoot(Soft(a)),
                      OnX87([&] { return X87SquareRoot(a); }));
  }
  differences.Expect("sqrt");
}

// The store of `a` to float, and to double: SoftExtended's rounding against the x87's.
void CheckFloatStore(Differences& differences, long double a) {
  differences.Check("float " + Hex(a), runtime::masked::ToFloat(Soft(a)),
                    OnX87([&] { return static_cast<float>(Opaque(a)); }));
}

void CheckDoubleStore(Differences& differences, long double a) {
  differences.Check("double " + Hex(a), runtime::masked::ToDouble(Soft(a)),
                    OnX87([&] { return static_cast<double>(Opaque(a)); }));
}

TEST(SoftExtendedX87Test, StoresToFloatAndDoubleMatchOnRandomOperands) {
  ExtendedOperands operands(0x5EED0003);
  Differences to_float, to_double;
  for (int i = 0; i < RandomOperands; ++i) {
    long double a = operands.Any();
    CheckFloatStore(to_float, a);
    CheckDoubleStore(to_double, a);
  }
  to_float.Expect("store to float");
  to_double.Expect("store to double");
}

TEST(SoftExtendedX87Test, LoadsOfFloatAndDoubleMatchOnRandomBitPatterns) {
  ExtendedOperands operands(0x5EED0004);
  Differences from_float, from_double;
  for (int i = 0; i < RandomOperands; ++i) {
    // Any bit pattern is some float and some double, so NaNs, infinities and subnormals need no
    // cases of their own. With uniform bits, 1 in 256 floats and 1 in 2048 doubles have the
    // all-ones exponent: about 2048 and 256 of the 524288 draws.
    uint64_t bits = operands.Bits();
    auto f = std::bit_cast<float>(static_cast<uint32_t>(bits));
    auto d = std::bit_cast<double>(bits);
    from_float.Check("from float " + Hex(f), runtime::masked::FromFloat(f),
                     OnX87([&] { return static_cast<long double>(Opaque(f)); }));
    from_double.Check("from double " + Hex(d), runtime::masked::FromDouble(d),
                      OnX87([&] { return static_cast<long double>(Opaque(d)); }));
  }
  from_float.Expect("load of float");
  from_double.Expect("load of double");
}

TEST(SoftExtendedX87Test, IntegerConversionsAndComparisonsMatchOnRandomOperands) {
  ExtendedOperands operands(0x5EED0005);
  Differences truncated, rounded, compared;
  for (int i = 0; i < RandomOperands; ++i) {
    // Of the format's 32768 exponent values only 31 give magnitudes from 1 up to 2^31, so integral
    // operands are mixed in to reach the conversions that succeed.
    long double a = operands.Chance(2) ? operands.Integral() : operands.Any();
    truncated.Check("trunc " + Hex(a), runtime::masked::TruncateToInt32(Soft(a)),
                    OnX87([&] { return X87TruncateToInt32(a); }));
    rounded.Check("round " + Hex(a), runtime::masked::RoundToInt32(Soft(a)),
                  OnX87([&] { return testing_support::X87RoundToInt32(a); }));
    // Two separate draws would hardly ever be equal, so a is sometimes its own partner to exercise
    // the equal outcome.
    long double b = operands.Chance(4) ? a : operands.Partner(a, Combination::Sum);
    CheckCompare(compared, a, b);
  }
  truncated.Expect("truncation to int32_t");
  rounded.Expect("rounding to int32_t");
  compared.Expect("comparison");
}

// Halfway cases of every operation that can meet one, both parities of the kept bits, and
// the values just beside them; at the subnormal boundaries and the overflow boundary too.
class SoftExtendedX87TiesTest : public testing::Test {
 protected:
  // googletest builds a new fixture for each test, so every test of ties starts from this seed and
  // from an empty count, whatever ran before it.
  ExtendedOperands operands{0x5EED0006};
  Differences differences;
};

TEST_F(SoftExtendedX87TiesTest, SumsRoundToEvenAsOnTheX87) {
  const BinaryOperation& add = BinaryOperations[0];
  const BinaryOperation& subtract = BinaryOperations[1];
  // a + b with b's lowest bit half a unit of a's last place, or a quarter or three quarters.
  for (int biased : {1, 2, 64, 65, 66, 16383, 16383 + 1000, 0x7FFE - 1, 0x7FFE}) {
    for (int i = 0; i < 2000; ++i) {
      long double a = operands.WithExponent(biased);
      for (uint64_t odd : {1u, 3u, 5u, 7u, 9u, 15u}) {
        // The unit of a's last place is 2^(biased - 16383 - 63). With below at 64, an odd b is a
        // whole number of units and a half, a tie; at 65 it ends in a quarter or three quarters;
        // at 63 it is whole, and becomes a tie only when the sum carries into the next exponent.
        for (int below : {64, 65, 63}) {
          // 2^-16445 is the smallest subnormal: at biased 1 only below = 63 passes, and at biased
          // 2 both 63 and 64 do.
          if (biased - 16383 - below < -16445) continue;  // b would not be exact
          long double b = std::ldexp(static_cast<long double>(odd), biased - 16383 - below);
          for (long double signed_b : {b, -b}) {
            CheckBinary(differences, add, a, signed_b);
            CheckBinary(differences, add, signed_b, a);
            CheckBinary(differences, subtract, a, signed_b);
          }
        }
      }
    }
  }
  // The largest finite value and half a unit beyond it: the tie rounds up, to infinity.
  const long double largest = LDBL_MAX;
  // The largest value is 2^16384 - 2^16320. At 64, half is 2^16319, the tie, and the even
  // neighbour is 2^16384, which overflows. At 65 it is a quarter of a unit and the sum falls back
  // to the largest value; at 63 the sum is 2^16384 exactly.
  for (int below : {64, 65, 63}) {
    long double half = std::ldexp(1.0L, 16383 - below);
    CheckBinary(differences, add, largest, half);
    CheckBinary(differences, subtract, -largest, half);
    // Here the tie lies below the largest value, whose significand is odd, so it rounds down to
    // the even neighbour instead.
    CheckBinary(differences, add, largest, -half);
  }
  differences.Expect("ties of sums");
}

TEST_F(SoftExtendedX87TiesTest, ProductsAndQuotientsRoundToEvenAsOnTheX87) {
  const BinaryOperation& multiply = BinaryOperations[2];
  const BinaryOperation& divide = BinaryOperations[3];
  // An odd 64-bit significand times 3 has 65 bits: a tie at every exponent; and a product
  // or quotient by a power of two that leaves the subnormals d bits short.
  for (int i = 0; i < 20000; ++i) {
    // Odd, from 2^63 up to 2^65 / 3, so that the product stays below 2^65.
    uint64_t odd = (uint64_t{1} << 63 | operands.Bits() % 0x2AAAAAAAAAAAAAAAu) | 1;
    long double a =
        X87Value(operands.Chance(2), static_cast<uint16_t>(operands.Between(1, 0x7FFE)), odd);
    // The wide range of scales moves the same tie from the middle of the range past both the
    // overflow and the subnormal boundary.
    long double three = std::ldexp(3.0L, operands.Between(-16000, 16000));
    CheckBinary(differences, multiply, a, three);
  }
  for (int dropped = 1; dropped <= 63; ++dropped) {
    for (int i = 0; i < 200; ++i) {
      uint64_t kept = operands.Bits() | uint64_t{1} << 63;
      // Clears the low dropped bits and sets the highest of them, which is exactly half of the
      // last bit kept. With dropped = 3, low bits 10110110 become 10110100. The bit above stays
      // random, so ties go both up and down.
      uint64_t significand = (kept >> dropped << dropped) | uint64_t{1} << (dropped - 1);
      if (operands.Chance(3)) significand += operands.Chance(2) ? 1 : -1;  // beside the tie
      long double a = X87Value(operands.Chance(2), 16383, significand);
      // a lies in [1, 2), so the product's exponent is dropped below -16382, the smallest normal
      // one, and the subnormal result loses exactly that many low bits.
      CheckBinary(differences, multiply, a, std::ldexp(1.0L, -16382 - dropped));
      CheckBinary(differences, divide, a, std::ldexp(1.0L, 16382 + dropped));
    }
  }
  differences.Expect("ties of products and quotients");
}

TEST_F(SoftExtendedX87TiesTest, StoresRoundToEvenAsOnTheX87) {
  // The bits beyond a float's or double's kept ones exactly a half, beside it, in
  // the normal range, at each depth into the subnormals, and at the top of the range.
  struct Target {
    int precision;
    int min_exponent;
    int max_exponent;
  };
  for (Target target : {Target{24, -126, 127}, Target{53, -1022, 1023}}) {
    for (int exponent = target.min_exponent - target.precision - 2;
         exponent <= target.max_exponent + 1; ++exponent) {
      if (exponent > target.min_exponent + 2 && exponent < target.max_exponent - 2 &&
          exponent % 97 != 0) {
        continue;
      }
      const int subnormal_shift = std::max(0, target.min_exponent - exponent);
      const int dropped = 64 - target.precision + subnormal_shift;
      for (int i = 0; i < 200 && dropped <= 64; ++i) {
        uint64_t kept = operands.Chance(4) ? ~uint64_t{0} : operands.Bits() | uint64_t{1} << 63;
        kept = dropped == 64 ? 0 : kept >> dropped << dropped;
        uint64_t significand = kept | uint64_t{1} << (dropped - 1);
        if (operands.Chance(3)) {
          if (operands.Chance(2)) {
            significand += 1;
          } else if (dropped < 64) {
            significand -= 1;
          }
        }
        long double a =
            X87Value(operands.Chance(2), static_cast<uint16_t>(exponent + 16383), significand);
        if (target.precision == 24) {
          CheckFloatStore(differences, a);
        } else {
          CheckDoubleStore(differences, a);
        }
      }
    }
  }
  differences.Expect("ties of stores");
}

TEST_F(SoftExtendedX87TiesTest, RoundingToInt32GoesToEvenAsOnTheX87) {
  // n + 1/2 rounds to the even neighbour, also at both ends of int32_t.
  for (int i = 0; i < 20000; ++i) {
    long double n = static_cast<long double>(static_cast<int32_t>(operands.Bits()));
    if (operands.Chance(8)) n = operands.Chance(2) ? 2147483647.0L : -2147483648.0L;
    // Both sums are exact, as 64 bits hold any int32_t and a half. 2.5 goes to 2 and 3.5 to 4. At
    // the ends, 2147483647.5 goes to 2147483648, which does not fit, while -2147483648.5 goes to
    // -2147483648, which does.
    for (long double a : {n + 0.5L, n - 0.5L}) {
      differences.Check("round " + Hex(a), runtime::masked::RoundToInt32(Soft(a)),
                        OnX87([&] { return testing_support::X87RoundToInt32(a); }));
    }
  }
  differences.Expect("ties of rounding to int32_t");
}

}  // namespace
