// Random x87 operands that reach every rounding path: random bit patterns over all exponents,
// the edges of the extended, double and float ranges, nice values, and pairs that align,
// cancel, or land their result below the normal range or beyond the largest value.
#pragma once

#include <cstdint>
#include <random>

#include "fixtures/x87_reference.h"

namespace testing_support {

// Where the result of a pair of operands should lie, for the pairs aimed at a range.
enum class Combination { Sum, Product, Quotient };

class ExtendedOperands {
 public:
  explicit ExtendedOperands(uint64_t seed) : random_(seed) {}

  long double Any() {
    int pick = Between(0, 99);
    if (pick < 30) return WithExponent(Between(0, 0x7FFE));
    if (pick < 45) return WithExponent(Chance(2) ? Between(0, 70) : Between(0x7FFE - 70, 0x7FFE));
    if (pick < 55) return WithExponent(NearNarrowEdge());
    if (pick < 70) return Nice();
    if (pick < 85) return Patterned(Between(16383 - 80, 16383 + 80));
    if (pick < 97) return WithExponent(Between(16383 - 40, 16383 + 40));
    return Special();
  }

  // A partner for `a` in a binary operation.
  long double Partner(long double a, Combination combination) {
    int pick = Between(0, 99);
    const int exponent = BiasedExponent(a);
    if (pick < 35) return Any();
    if (pick < 70) return WithExponent(Clamp(exponent + Between(-70, 70)));
    if (pick < 80) return NearlyCancelling(a);
    // An exponent that puts the result near the bottom of the subnormals or the top.
    const int target = Chance(2) ? -16382 - 64 + Between(-70, 70) : 16383 + Between(-70, 70);
    const int unbiased = exponent - 16383;
    switch (combination) {
      case Combination::Sum:
        return WithExponent(Clamp(exponent + Between(-3, 3)));
      case Combination::Product:
        return WithExponent(Clamp(target - unbiased + 16383));
      case Combination::Quotient:
        return WithExponent(Clamp(unbiased - target + 16383));
    }
    return Any();
  }

  // Integers and halves of all sizes up to beyond int32_t, and the values around its ends.
  long double Integral() {
    if (Chance(4)) {
      long double end = Chance(2) ? 2147483648.0L : -2147483648.0L;
      return end + static_cast<long double>(Between(-8, 8)) / 4;
    }
    auto magnitude = static_cast<long double>(Bits() >> Between(0, 63));
    return (Chance(2) ? -magnitude : magnitude) / static_cast<long double>(1 << Between(0, 3));
  }

  uint64_t Bits() { return random_(); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int one_in) { return Between(1, one_in) == 1; }

  // A random significand at this biased exponent (0: subnormal), random sign.
  long double WithExponent(int biased) {
    uint64_t significand = biased == 0 ? Bits() >> 1 : Bits() | uint64_t{1} << 63;
    return X87Value(Chance(2), static_cast<uint16_t>(biased), significand);
  }

 private:
  static int BiasedExponent(long double x) {
    uint16_t sign_exponent;
    std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return sign_exponent & 0x7FFF;
  }

  static int Clamp(int biased) { return biased < 0 ? 0 : biased > 0x7FFE ? 0x7FFE : biased; }

  // Around the largest, smallest normal and smallest subnormal double and float.
  int NearNarrowEdge() {
    constexpr int edges[] = {1023, -1022, -1074, 127, -126, -149};
    return 16383 + edges[Between(0, 5)] + Between(-3, 3);
  }

  // Small integers and dyadic fractions of few bits.
  long double Nice() {
    auto numerator = static_cast<long double>(Between(-1000, 1000));
    return numerator * static_cast<long double>(1 << Between(0, 12)) /
           static_cast<long double>(1 << Between(0, 12));
  }

  // Significands whose rounding carries or ties: all ones, a single bit at either end,
  // few leading bits, runs of ones at the bottom.
  long double Patterned(int biased) {
    const uint64_t top = uint64_t{1} << 63;
    const uint64_t patterns[] = {top,
                                 ~uint64_t{0},
                                 top | 1,
                                 top | top >> 1,
                                 (Bits() | top) & ~((uint64_t{1} << Between(0, 63)) - 1),
                                 top | ((uint64_t{1} << Between(0, 63)) - 1)};
    return X87Value(Chance(2), static_cast<uint16_t>(biased), patterns[Between(0, 5)]);
  }

  // The same magnitude, the other sign, a few of the lowest bits changed; infinities and
  // NaNs stay as they are, so that no signalling NaN comes out.
  long double NearlyCancelling(long double a) {
    long double b = -a;
    if (BiasedExponent(b) == 0x7FFF) return b;
    uint64_t significand;
    std::memcpy(&significand, &b, 8);
    significand ^= Bits() & ((uint64_t{1} << Between(0, 8)) - 1);
    if (BiasedExponent(b) == 0) significand &= ~(uint64_t{1} << 63);
    std::memcpy(&b, &significand, 8);
    return b;
  }

  long double Special() {
    const long double specials[] = {0.0L,
                                    __builtin_infl(),
                                    __builtin_nanl(""),
                                    X87Value(false, 0, 1),
                                    X87Value(false, 0x7FFE, ~uint64_t{0}),
                                    X87Value(false, 0x7FFF, 0xC000000000000000u | Bits() >> 2)};
    long double x = specials[Between(0, 5)];
    return Chance(2) ? -x : x;
  }

  std::mt19937_64 random_;
};

}  // namespace testing_support
