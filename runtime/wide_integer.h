// 128-bit integers, with the products and shifts that some compilers make slow calls for:
// the compiler's own where it has them, else two 64-bit words with the operators that
// SoftExtended uses (32-bit ARM). TWO_WORD_INTEGERS asks for the words where the compiler has
// its own too, so that the tests compare the two on the same processor.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace runtime {

#if defined(__SIZEOF_INT128__) && !defined(TWO_WORD_INTEGERS)
__extension__ typedef unsigned __int128 Uint128;
__extension__ typedef __int128 Int128;

constexpr uint64_t High(Uint128 x) { return static_cast<uint64_t>(x >> 64); }
constexpr uint64_t Low(Uint128 x) { return static_cast<uint64_t>(x); }
constexpr Uint128 Joined(uint64_t high, uint64_t low) { return Uint128{high} << 64 | low; }
#else
// The words lie in memory as the processor's own 128-bit integer would, so that std::bit_cast
// between them and a binary128 value means the same.
class Uint128 {
 public:
  constexpr Uint128() = default;
  constexpr Uint128(uint64_t low) : low_(low) {}  // implicit, as an integer's widening
  // Assigned, as the members' order depends on the byte order.
  constexpr Uint128(uint64_t high, uint64_t low) {
    high_ = high;
    low_ = low;
  }

  constexpr uint64_t high() const { return high_; }
  constexpr uint64_t low() const { return low_; }
  template <std::integral T>
  constexpr explicit operator T() const {
    return static_cast<T>(low_);
  }

 private:
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  uint64_t high_ = 0;
  uint64_t low_ = 0;
#else
  uint64_t low_ = 0;
  uint64_t high_ = 0;
#endif
};

constexpr uint64_t High(Uint128 x) { return x.high(); }
constexpr uint64_t Low(Uint128 x) { return x.low(); }
constexpr Uint128 Joined(uint64_t high, uint64_t low) { return {high, low}; }

constexpr Uint128 operator+(Uint128 a, Uint128 b) {
  const uint64_t low = Low(a) + Low(b);
  return Joined(High(a) + High(b) + (low < Low(a) ? 1 : 0), low);
}
constexpr Uint128 operator-(Uint128 a, Uint128 b) {
  return Joined(High(a) - High(b) - (Low(a) < Low(b) ? 1 : 0), Low(a) - Low(b));
}
constexpr Uint128 operator|(Uint128 a, Uint128 b) {
  return Joined(High(a) | High(b), Low(a) | Low(b));
}
constexpr Uint128 operator&(Uint128 a, Uint128 b) {
  return Joined(High(a) & High(b), Low(a) & Low(b));
}
constexpr Uint128 operator~(Uint128 a) { return Joined(~High(a), ~Low(a)); }
constexpr Uint128& operator+=(Uint128& a, Uint128 b) { return a = a + b; }
constexpr Uint128& operator-=(Uint128& a, Uint128 b) { return a = a - b; }
constexpr bool operator==(Uint128 a, Uint128 b) {
  return High(a) == High(b) && Low(a) == Low(b);
}
constexpr std::strong_ordering operator<=>(Uint128 a, Uint128 b) {
  return High(a) != High(b) ? High(a) <=> High(b) : Low(a) <=> Low(b);
}

// Two's complement in the same two words.
class Int128 {
 public:
  constexpr Int128() = default;
  constexpr Int128(int64_t value)  // implicit, as an integer's widening
      : bits_(Joined(value < 0 ? ~uint64_t{0} : 0, static_cast<uint64_t>(value))) {}
  constexpr explicit Int128(Uint128 bits) : bits_(bits) {}

  constexpr explicit operator Uint128() const { return bits_; }
  template <std::integral T>
  constexpr explicit operator T() const {
    return static_cast<T>(Low(bits_));
  }

 private:
  Uint128 bits_;
};

constexpr Uint128 Bits(Int128 x) { return static_cast<Uint128>(x); }
constexpr Int128 operator+(Int128 a, Int128 b) { return Int128(Bits(a) + Bits(b)); }
constexpr Int128 operator-(Int128 a, Int128 b) { return Int128(Bits(a) - Bits(b)); }
constexpr Int128 operator-(Int128 a) { return Int128(Uint128{0} - Bits(a)); }
constexpr bool operator==(Int128 a, Int128 b) { return Bits(a) == Bits(b); }
constexpr std::strong_ordering operator<=>(Int128 a, Int128 b) {
  const auto a_high = static_cast<int64_t>(High(Bits(a)));
  const auto b_high = static_cast<int64_t>(High(Bits(b)));
  return a_high != b_high ? a_high <=> b_high : Low(Bits(a)) <=> Low(Bits(b));
}

// Shifts by 0 to 127 places (below).
constexpr Uint128 ShiftLeft(Uint128 x, int distance);
constexpr Uint128 ShiftRight(Uint128 x, int distance);
constexpr Int128 ShiftRight(Int128 x, int distance);
constexpr Uint128 operator<<(Uint128 x, int distance) { return ShiftLeft(x, distance); }
constexpr Uint128 operator>>(Uint128 x, int distance) { return ShiftRight(x, distance); }
constexpr Uint128& operator<<=(Uint128& x, int distance) { return x = ShiftLeft(x, distance); }
constexpr Uint128& operator>>=(Uint128& x, int distance) { return x = ShiftRight(x, distance); }
constexpr Int128 operator<<(Int128 x, int distance) {
  return Int128(ShiftLeft(static_cast<Uint128>(x), distance));
}
constexpr Int128 operator>>(Int128 x, int distance) { return ShiftRight(x, distance); }
#endif

constexpr int CountLeadingZeros(Uint128 x) {
  return High(x) != 0 ? std::countl_zero(High(x)) : 64 + std::countl_zero(Low(x));
}

// a × b exactly. aarch64 multiplies 64 × 64 → 128 bits in two instructions; wasm32 has no
// such multiply, and its compiler calls a general 128 × 128-bit routine for it, so there four
// 32 × 32 → 64-bit products make it. x86-64, which runs SoftExtended only in its tests, takes
// the four products too, so that the tests prove them.
constexpr Uint128 Product(uint64_t a, uint64_t b) {
#if defined(__aarch64__) && !defined(TWO_WORD_INTEGERS)
  return Uint128{a} * b;
#else
  const uint64_t a_low = a & 0xFFFFFFFF, a_high = a >> 32;
  const uint64_t b_low = b & 0xFFFFFFFF, b_high = b >> 32;
  const uint64_t low = a_low * b_low, cross1 = a_low * b_high, cross2 = a_high * b_low;
  // Below 3 × 2^32: no carry is lost.
  const uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFF) + (cross2 & 0xFFFFFFFF);
  return Joined(a_high * b_high + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32),
                middle << 32 | (low & 0xFFFFFFFF));
#endif
}

// The low 128 bits of x × factor.
constexpr Uint128 LowProduct(Uint128 x, uint64_t factor) {
  return Product(Low(x), factor) + Joined(High(x) * factor, 0);
}

struct WideQuotient {
  uint64_t quotient;
  uint64_t remainder;
};

// dividend / divisor for a divisor with its top bit set and a quotient below 2^64, in two
// 32-bit digits, each estimated from the top words and corrected at most twice (Knuth's
// algorithm D); compilers call a general 128-bit division routine for it.
constexpr WideQuotient WideDivide(Uint128 dividend, uint64_t divisor) {
  const uint64_t divisor_high = divisor >> 32, divisor_low = divisor & 0xFFFFFFFF;
  // One digit of the quotient of top × 2^32 + next by the divisor, where top < divisor;
  // the new top, the remainder, also lies below the divisor.
  auto digit = [&](uint64_t top, uint64_t next, uint64_t& remainder) {
    uint64_t q = top / divisor_high;
    uint64_t rest = top - q * divisor_high;
    while (q > 0xFFFFFFFF || q * divisor_low > (rest << 32 | next)) {
      --q;
      rest += divisor_high;
      if (rest > 0xFFFFFFFF) break;
    }
    remainder = (top << 32 | next) - q * divisor;  // modulo 2^64, as the remainder fits
    return q;
  };
  uint64_t middle = 0, remainder = 0;
  const uint64_t high_digit = digit(High(dividend), Low(dividend) >> 32, middle);
  const uint64_t low_digit = digit(middle, Low(dividend) & 0xFFFFFFFF, remainder);
  return {high_digit << 32 | low_digit, remainder};
}

// Shifts by 0 to 127 places, a whole word at once where the distance reaches one; the
// compilers of 32-bit targets call a routine for a 128-bit shift by a variable distance.
constexpr Uint128 ShiftLeft(Uint128 x, int distance) {
  if (distance >= 64) return Joined(Low(x) << (distance - 64), 0);
  // Two steps for the bits that cross, so that a distance of 0 shifts by no more than 63.
  return Joined(High(x) << distance | (Low(x) >> 1) >> (63 - distance), Low(x) << distance);
}

constexpr Uint128 ShiftRight(Uint128 x, int distance) {
  if (distance >= 64) return High(x) >> (distance - 64);
  return Joined(High(x) >> distance, Low(x) >> distance | (High(x) << 1) << (63 - distance));
}

// Arithmetic: the sign fills the vacated bits.
constexpr Int128 ShiftRight(Int128 x, int distance) {
  const auto bits = static_cast<Uint128>(x);
  const auto high = static_cast<int64_t>(High(bits));
  if (distance >= 64) return static_cast<Int128>(high >> (distance - 64));
  const Uint128 shifted = Joined(static_cast<uint64_t>(high >> distance),
                                 Low(bits) >> distance | (High(bits) << 1) << (63 - distance));
  return static_cast<Int128>(shifted);
}

}  // namespace runtime
