// Rounds an exact binary value into a floating-point format, to nearest with ties to even.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/wide_integer.h"

#if !defined(__cpp_lib_bit_cast)
// The C++ library of the web build (emscripten 3.1.6) has no std::bit_cast yet; its compiler's
// builtin is the same operation.
namespace std {
template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace runtime {

// The faults of one operation that stop a run, as flags; underflow and inexact are none.
constexpr unsigned NoFault = 0;
constexpr unsigned InvalidFault = 1;
constexpr unsigned ZeroDivideFault = 2;
constexpr unsigned OverflowFault = 4;

// A binary format: significand bits with the leading one, and the exponents of its
// smallest and largest normal numbers; the exponent bias is the largest exponent.
struct FloatFormat {
  int precision;
  int32_t min_exponent;
  int32_t max_exponent;
};
constexpr FloatFormat ExtendedFormat{64, -16382, 16383};  // the x87 registers
constexpr FloatFormat DoubleFormat{53, -1022, 1023};
constexpr FloatFormat SingleFormat{24, -126, 127};

// A value of a format: the significand with its leading bit (clear below the normal
// range), the biased exponent (0 below the normal range, all ones for infinity).
struct Encoded {
  bool negative;
  uint32_t biased_exponent;
  uint64_t significand;
  unsigned faults;
};

// Rounds (-1)^negative × significand × 2^(exponent − 127), with bit 127 of the significand
// set, into the format: once, also below the normal range, where the x87 and IEEE stores
// round to the fixed spacing of the subnormals. Set bits below those that the format keeps
// are either exact or stand for a nonzero rest that the significand itself rounded to odd;
// either way the value rounds as the exact one would. Overflow gives infinity and the
// overflow fault, as the x87 does with the fault masked.
[[gnu::always_inline]] constexpr Encoded Round(FloatFormat format, bool negative, int32_t exponent,
                                               Uint128 significand) {
  const uint64_t leading = uint64_t{1} << (format.precision - 1);
  const uint64_t all_ones = (leading << 1) - 1;  // wraps to 2^64 − 1 at 64 bits
  const bool subnormal = exponent < format.min_exponent;
  int32_t dropped = 128 - format.precision;
  if (subnormal) dropped += format.min_exponent - exponent;

  uint64_t kept = 0;
  Uint128 rest = 1;  // below half of the spacing: the value is too small for the half bit
  if (!subnormal) {  // the usual case apart: shifts by constants, a move of words
    kept = Low(ShiftRight(significand, 128 - format.precision));
    rest = ShiftLeft(significand, format.precision);
  } else if (dropped < 128) {
    kept = Low(ShiftRight(significand, dropped));
    rest = ShiftLeft(significand, 128 - dropped);
  } else if (dropped == 128) {
    rest = significand;
  }
  constexpr Uint128 half = Uint128{1} << 127;
  if (rest > half || (rest == half && (kept & 1) != 0)) {
    if (kept == all_ones) {
      kept = leading;
      ++exponent;
    } else {
      ++kept;
    }
  }

  if (subnormal) return {negative, (kept & leading) != 0 ? 1u : 0u, kept, NoFault};
  if (exponent > format.max_exponent) {
    return {negative, 2 * static_cast<uint32_t>(format.max_exponent) + 1, leading, OverflowFault};
  }
  return {negative, static_cast<uint32_t>(exponent + format.max_exponent), kept, NoFault};
}

// Rounds (-1)^negative × magnitude × 2^scale into the format.
[[gnu::always_inline]] constexpr Encoded RoundScaled(FloatFormat format, bool negative,
                                                     Uint128 magnitude, int32_t scale) {
  if (magnitude == 0) return {negative, 0, 0, NoFault};
  int shift = CountLeadingZeros(magnitude);
  return Round(format, negative, scale + 127 - shift, ShiftLeft(magnitude, shift));
}

}  // namespace runtime
