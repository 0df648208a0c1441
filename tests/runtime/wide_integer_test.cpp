// The 128-bit products and shifts made of 64-bit words equal the compiler's own operations.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/wide_integer.h"

namespace {

using runtime::Int128;
using runtime::Joined;
using runtime::Uint128;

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
      EXPECT_TRUE(runtime::Product(a, b) == Uint128{a} * b);
      const Uint128 wide = Joined(b, a);
      EXPECT_TRUE(runtime::LowProduct(wide, a) == wide * a);
    }
  }
}

TEST(WideIntegerTest, QuotientsAndRemaindersAreExact) {
  // Divisors with the top bit set, whose estimated digits need no, one or two corrections.
  for (uint64_t divisor : {uint64_t{1} << 63, 0x8000000080000000, 0x80000000FFFFFFFF,
                           0xFFFFFFFF00000000, 0xB17217F7D1CF79AB, ~uint64_t{0}}) {
    for (uint64_t high : Words) {
      for (uint64_t low : Words) {
        const uint64_t top = high < divisor ? high : high - divisor;
        SCOPED_TRACE(testing::Message() << std::hex << top << ':' << low << " / " << divisor);
        const Uint128 dividend = Joined(top, low);
        const runtime::WideQuotient q = runtime::WideDivide(dividend, divisor);
        EXPECT_TRUE(q.quotient == dividend / divisor);
        EXPECT_TRUE(q.remainder == dividend % divisor);
      }
    }
  }
}

TEST(WideIntegerTest, ShiftsMoveEveryBitByAnyDistance) {
  for (uint64_t high : Words) {
    for (uint64_t low : {uint64_t{0}, ~uint64_t{0}, uint64_t{0x0123456789ABCDEF}}) {
      const Uint128 x = Joined(high, low);
      for (int distance = 0; distance < 128; ++distance) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << high << ':' << low << std::dec << " by " << distance);
        EXPECT_TRUE(runtime::ShiftLeft(x, distance) == x << distance);
        EXPECT_TRUE(runtime::ShiftRight(x, distance) == x >> distance);
        const auto signed_x = static_cast<Int128>(x);
        EXPECT_TRUE(runtime::ShiftRight(signed_x, distance) == signed_x >> distance);
      }
    }
  }
}

}  // namespace
