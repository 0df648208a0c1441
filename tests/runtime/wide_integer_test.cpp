// The 128-bit integers, the compiler's or two 64-bit words (TWO_WORD_INTEGERS), and their
// products, quotients and shifts made of 64-bit words equal the compiler's own operations.
#include <gtest/gtest.h>

#include <compare>
#include <cstdint>

#include "runtime/wide_integer.h"

namespace {

using runtime::Int128;
using runtime::Joined;
using runtime::Uint128;

// The __extension__ marker keeps pedantic warnings quiet, since __int128 is not a standard C++
// type.
__extension__ typedef unsigned __int128 Native;
__extension__ typedef __int128 NativeSigned;

// The high word is widened before it is shifted: moving a 64-bit value by 64 is undefined.
Native Wide(Uint128 x) { return Native{runtime::High(x)} << 64 | runtime::Low(x); }
// Goes through the unsigned form, so that the two words are joined as plain bits; the cast then
// rereads them in two's complement, where two words of all ones become -1.
NativeSigned Wide(Int128 x) { return static_cast<NativeSigned>(Wide(static_cast<Uint128>(x))); }

// Words whose partial products carry into every half: all ones, single bits at the edges of
// the 32-bit halves, and mixed patterns.
constexpr uint64_t Words[] = {0,
                              1,
                              0xFFFFFFFF,
                              uint64_t{1} << 32,
                              uint64_t{1} << 63,
                              0x8000000080000000,
                              0xFFFFFFFF00000000,
                              0x7FFFFFFFFFFFFFFF,
                              ~uint64_t{0},
                              0xB17217F7D1CF79AB,
                              0x123456789ABCDEF1};

TEST(WideIntegerTest, ProductsAreExact) {
  for (uint64_t a : Words) {
    for (uint64_t b : Words) {
      SCOPED_TRACE(testing::Message() << std::hex << a << " * " << b);
      // Widening one factor first keeps the whole product, where a plain a * b would drop its
      // upper 64 bits. All ones squared is 2^128 - 2^65 + 1: high word 0xFFFFFFFFFFFFFFFE, low
      // word 1.
      EXPECT_TRUE(Wide(runtime::Product(a, b)) == Native{a} * b);
      const Uint128 wide = Joined(b, a);
      // Both sides keep the product modulo 2^128. With a and b both 2^32, wide is 2^96 + 2^32 and
      // the product 2^128 + 2^64, of which 2^64 is left.
      EXPECT_TRUE(Wide(runtime::LowProduct(wide, a)) == Wide(wide) * a);
    }
  }
}

TEST(WideIntegerTest, QuotientsAndRemaindersAreExact) {
  // Divisors with the top bit set, whose estimated digits need no, one or two corrections.
  for (uint64_t divisor : {uint64_t{1} << 63, 0x8000000080000000, 0x80000000FFFFFFFF,
                           0xFFFFFFFF00000000, 0xB17217F7D1CF79AB, ~uint64_t{0}}) {
    for (uint64_t high : Words) {
      for (uint64_t low : Words) {
        // A high word below the divisor keeps the quotient within 64 bits. One subtraction is
        // enough, because each divisor is at least 2^63: for that divisor, a high word of all ones
        // becomes 0x7FFFFFFFFFFFFFFF.
        const uint64_t top = high < divisor ? high : high - divisor;
        SCOPED_TRACE(testing::Message() << std::hex << top << ':' << low << " / " << divisor);
        const Uint128 dividend = Joined(top, low);
        const runtime::WideQuotient q = runtime::WideDivide(dividend, divisor);
        EXPECT_TRUE(q.quotient == Wide(dividend) / divisor);
        EXPECT_TRUE(q.remainder == Wide(dividend) % divisor);
      }
    }
  }
}

TEST(WideIntegerTest, ShiftsMoveEveryBitByAnyDistance) {
  for (uint64_t high : Words) {
    for (uint64_t low : {uint64_t{0}, ~uint64_t{0}, uint64_t{0x0123456789ABCDEF}}) {
      const Uint128 x = Joined(high, low);
      // Stops at 127, as the compiler's own shift by 128 is undefined. Distances 0 and 64 are the
      // edges for two words: nothing crosses between them, or one word moves over whole.
      for (int distance = 0; distance < 128; ++distance) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << high << ':' << low << std::dec << " by " << distance);
        EXPECT_TRUE(Wide(runtime::ShiftLeft(x, distance)) == Wide(x) << distance);
        EXPECT_TRUE(Wide(runtime::ShiftRight(x, distance)) == Wide(x) >> distance);
        EXPECT_TRUE(Wide(x << distance) == Wide(x) << distance);
        EXPECT_TRUE(Wide(x >> distance) == Wide(x) >> distance);
        const auto signed_x = static_cast<Int128>(x);
        // A signed right shift fills with copies of the sign bit: a high word of 2^63 shifted by
        // 127 gives -1, not 1.
        EXPECT_TRUE(Wide(runtime::ShiftRight(signed_x, distance)) == Wide(signed_x) >> distance);
        EXPECT_TRUE(Wide(signed_x >> distance) == Wide(signed_x) >> distance);
        // The expected bits are shifted unsigned and only then reread as signed, so bits leaving
        // the top are dropped and bit 127 becomes the sign.
        EXPECT_TRUE(Wide(signed_x << distance) ==
                    static_cast<NativeSigned>(Wide(x) << distance));
      }
    }
  }
}

// Sums, differences, bit operations, comparisons and conversions, unsigned and signed, with
// carries and borrows between the words.
TEST(WideIntegerTest, ArithmeticAndComparisonsAreTheCompilers) {
  for (uint64_t a_high : {uint64_t{0}, uint64_t{1}, uint64_t{1} << 63, ~uint64_t{0}}) {
    for (uint64_t a_low : Words) {
      for (uint64_t b_low : Words) {
        // With a_high 0, a_low all ones and b_low 1, the low words wrap to 0 and carry, giving a
        // high word of 2. The operands are equal once for each a_high, where b_low is a_high and
        // a_low is 0.
        const Uint128 a = Joined(a_high, a_low), b = Joined(b_low, a_high ^ b_low);
        const Native wide_a = Wide(a), wide_b = Wide(b);
        SCOPED_TRACE(testing::Message() << std::hex << a_high << ':' << a_low << ", " << b_low);
        EXPECT_TRUE(Wide(a + b) == wide_a + wide_b);
        EXPECT_TRUE(Wide(a - b) == wide_a - wide_b);
        // The inner parentheses are needed, since == binds tighter than | and &.
        EXPECT_TRUE(Wide(a | b) == (wide_a | wide_b));
        EXPECT_TRUE(Wide(a & b) == (wide_a & wide_b));
        EXPECT_TRUE(Wide(~a) == ~wide_a);
        EXPECT_TRUE((a <=> b) == (wide_a <=> wide_b));
        EXPECT_EQ(a == b, wide_a == wide_b);
        // Only the low 32 bits survive, so a low word of 0xFFFFFFFF gives -1.
        EXPECT_EQ(static_cast<int>(a), static_cast<int>(wide_a));
        Uint128 sum = a, difference = a;
        sum += b;
        difference -= b;
        EXPECT_TRUE(Wide(sum) == wide_a + wide_b);
        EXPECT_TRUE(Wide(difference) == wide_a - wide_b);

        const auto signed_a = static_cast<Int128>(a), signed_b = static_cast<Int128>(b);
        const NativeSigned wide_signed_a = Wide(signed_a), wide_signed_b = Wide(signed_b);
        // Where the compiler's signed result is defined: an overflow is no value to match.
        NativeSigned expected;
        if (!__builtin_add_overflow(wide_signed_a, wide_signed_b, &expected)) {
          EXPECT_TRUE(Wide(signed_a + signed_b) == expected);
        }
        if (!__builtin_sub_overflow(wide_signed_a, wide_signed_b, &expected)) {
          EXPECT_TRUE(Wide(signed_a - signed_b) == expected);
        }
        // Negation overflows for one value alone, -2^127, which comes up with a_high 2^63 and
        // a_low 0.
        if (!__builtin_sub_overflow(NativeSigned{0}, wide_signed_a, &expected)) {
          EXPECT_TRUE(Wide(-signed_a) == expected);
        }
        // The same bits order differently here: all ones is the largest unsigned value but -1 when
        // signed.
        EXPECT_TRUE((signed_a <=> signed_b) == (wide_signed_a <=> wide_signed_b));
        EXPECT_EQ(signed_a < 0, wide_signed_a < 0);
        EXPECT_EQ(static_cast<int>(signed_a), static_cast<int>(wide_signed_a));
      }
    }
  }
  // Widening must copy the sign into the high word: -1 becomes two words of all ones, while
  // INT64_MAX leaves the high word 0.
  for (int64_t value : {INT64_MIN, int64_t{-1}, int64_t{0}, int64_t{1}, INT64_MAX}) {
    EXPECT_TRUE(Wide(Int128{value}) == NativeSigned{value}) << value;
  }
}

}  // namespace
