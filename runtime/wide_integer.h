// 128-bit integers, with the products and shifts that some compilers make slow calls for.
#pragma once

#include <bit>
#include <cstdint>

namespace runtime {

__extension__ typedef unsigned __int128 Uint128;
__extension__ typedef __int128 Int128;

constexpr uint64_t High(Uint128 x) { return static_cast<uint64_t>(x >> 64); }
constexpr uint64_t Low(Uint128 x) { return static_cast<uint64_t>(x); }
constexpr Uint128 Joined(uint64_t high, uint64_t low) { return Uint128{high} << 64 | low; }

constexpr int CountLeadingZeros(Uint128 x) {
  return High(x) != 0 ? std::countl_zero(High(x)) : 64 + std::countl_zero(Low(x));
}

// a × b exactly. aarch64 multiplies 64 × 64 → 128 bits in two instructions; wasm32 has no
// such multiply, and its compiler calls a general 128 × 128-bit routine for it, so there four
// 32 × 32 → 64-bit products make it. x86-64, which runs SoftExtended only in its tests, takes
// the four products too, so that the tests prove them.
constexpr Uint128 Product(uint64_t a, uint64_t b) {
#if defined(__aarch64__)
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
