// An extended-precision number as the x87 keeps it (64-bit significand, 15-bit exponent),
// computed in integers for processors without the x87; its faults stop the run.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

#include "runtime/exit_codes.h"
#include "runtime/float_rounding.h"
#include "runtime/stop.h"

namespace runtime {

// binary128 where the compiler has it: long double on aarch64, s390x and wasm32, __float128
// on x86; 32-bit ARM has neither.
#if __LDBL_MANT_DIG__ == 113
#define SOFT_EXTENDED_BINARY128
using Binary128 = long double;
#elif defined(__SIZEOF_FLOAT128__)
#define SOFT_EXTENDED_BINARY128
__extension__ typedef __float128 Binary128;
#endif

// Every operation rounds once, to nearest with ties to even, exactly as the x87 does with
// a 64-bit precision control, subnormals included; so does every store into a float or a
// double. An invalid operation, a division by zero or an overflow, where the x87 would
// trap, stops the run with runtime error 207, 200 or 205 instead (see masked:: below for
// the same operations reporting their faults). Rounding does not depend on the processor's
// rounding mode, and no operation raises a processor flag.
class SoftExtended {
 public:
  // The x87 register layout: the significand with its explicit leading bit, then the sign
  // and the biased exponent.
  struct Bits {
    uint64_t significand;
    uint16_t sign_exponent;
  };

  constexpr SoftExtended() = default;
  constexpr explicit SoftExtended(Bits bits) : bits_(bits) {}
  // Exact, as the x87 loads them; loading a signalling NaN is an invalid operation.
  SoftExtended(int16_t value);
  SoftExtended(int32_t value);
  SoftExtended(float value);
  SoftExtended(double value);
#ifdef SOFT_EXTENDED_BINARY128
  constexpr SoftExtended(Binary128 value);  // rounded to 64 bits
#endif
  // numerator / denominator, of positive integers, rounded once: a constant that means the
  // same on every target, where a long double literal is first rounded to the target's own
  // long double (binary128, or a double on 32-bit ARM).
  static constexpr SoftExtended Ratio(uint64_t numerator, uint64_t denominator);

  // Implicit as a store into a float or double variable is: rounded once, and an overflow
  // stops the run as the x87's store would.
  operator float() const;
  operator double() const;
  // Truncates toward zero; NaN, infinity and values outside int32_t are invalid.
  explicit operator int32_t() const;
#ifdef SOFT_EXTENDED_BINARY128
  Binary128 ToBinary128() const;  // exact
#endif

  constexpr Bits bits() const { return bits_; }

 private:
  Bits bits_{0, 0};
};

// The result of one operation as the x87 gives it with its faults masked (infinity on
// overflow or division by zero, a NaN or the integer 0x80000000 on an invalid operation),
// and the faults it raised.
template <typename T>
struct Outcome {
  T value;
  unsigned faults;
};

// A value rounded into the x87 layout, with the faults of its rounding.
constexpr Outcome<SoftExtended> Packed(const Encoded& e) {
  auto sign_exponent = static_cast<uint16_t>((e.negative ? 0x8000u : 0u) | e.biased_exponent);
  return {SoftExtended({e.significand, sign_exponent}), e.faults};
}

// The fraction beyond a quotient's or root's integer part as the rounding sees it: zero,
// below a half, exactly a half or above; the set bits stand for the rest (round to odd).
constexpr uint64_t RestBits(bool nonzero, std::strong_ordering against_half) {
  constexpr uint64_t half = uint64_t{1} << 63;
  if (!nonzero) return 0;
  if (against_half < 0) return 1;
  return against_half == 0 ? half : half | 1;
}

enum class NanComparison { Signals, Quiet };

constexpr bool IsNaN(SoftExtended x) {
  return (x.bits().sign_exponent & 0x7FFF) == 0x7FFF && x.bits().significand << 1 != 0;
}

constexpr bool IsSignalling(SoftExtended x) {
  return IsNaN(x) && (x.bits().significand & uint64_t{1} << 62) == 0;
}

namespace masked {

Outcome<SoftExtended> Add(SoftExtended a, SoftExtended b);
Outcome<SoftExtended> Subtract(SoftExtended a, SoftExtended b);
Outcome<SoftExtended> Multiply(SoftExtended a, SoftExtended b);
Outcome<SoftExtended> Divide(SoftExtended a, SoftExtended b);
Outcome<SoftExtended> SquareRoot(SoftExtended a);
Outcome<SoftExtended> FromFloat(float value);
Outcome<SoftExtended> FromDouble(double value);
Outcome<float> ToFloat(SoftExtended a);
Outcome<double> ToDouble(SoftExtended a);
Outcome<int32_t> TruncateToInt32(SoftExtended a);
Outcome<int32_t> RoundToInt32(SoftExtended a);  // to nearest, ties to even

// dividend / divisor × 2^exponent, rounded, for significands with their top bits set. The
// dividend is placed so that the quotient has exactly 64 bits; the remainder tells where the
// rest lies.
constexpr Outcome<SoftExtended> Quotient(bool negative, int32_t exponent, uint64_t dividend,
                                         uint64_t divisor) {
  const int placement = dividend < divisor ? 64 : 63;
  const WideQuotient q = WideDivide(ShiftLeft(dividend, placement), divisor);
  const uint64_t rest = RestBits(q.remainder != 0, q.remainder <=> divisor - q.remainder);
  return Packed(
      Round(ExtendedFormat, negative, exponent + 63 - placement, Joined(q.quotient, rest)));
}

#ifdef SOFT_EXTENDED_BINARY128
constexpr Outcome<SoftExtended> FromBinary128(Binary128 value) {
  auto bits = std::bit_cast<Uint128>(value);
  auto sign_exponent = static_cast<uint16_t>(bits >> 112);
  const uint32_t biased = sign_exponent & 0x7FFF;
  const bool negative = sign_exponent >> 15 != 0;
  const Uint128 fraction = bits & ((Uint128{1} << 112) - 1);
  if (biased == 0x7FFF) {
    const bool signalling = fraction != 0 && (fraction >> 111) == 0;
    const uint64_t quiet = fraction != 0 ? uint64_t{1} << 62 : 0;
    auto significand = uint64_t{1} << 63 | static_cast<uint64_t>(fraction >> 49) | quiet;
    return {SoftExtended({significand, sign_exponent}), signalling ? InvalidFault : NoFault};
  }
  return Packed(biased == 0 ? RoundScaled(ExtendedFormat, negative, fraction, -16494)
                            : RoundScaled(ExtendedFormat, negative, fraction | Uint128{1} << 112,
                                          static_cast<int32_t>(biased) - 16383 - 112));
}
#endif

// An ordered comparison (<, <=, >, >=) signals for every NaN, as the x87's fcom; equality
// signals only for a signalling one. Inline, as the logarithm's domain check runs in the
// programs' innermost loops.
constexpr Outcome<std::partial_ordering> Compare(SoftExtended a, SoftExtended b,
                                                 NanComparison nan) {
  if (IsNaN(a) || IsNaN(b)) {
    bool signals = nan == NanComparison::Signals || IsSignalling(a) || IsSignalling(b);
    return {std::partial_ordering::unordered, signals ? InvalidFault : NoFault};
  }
  // In the x87 layout magnitudes order as their exponent and significand bits do.
  auto signed_magnitude = [](SoftExtended x) {
    SoftExtended::Bits bits = x.bits();
    auto magnitude = static_cast<Int128>(Joined(bits.sign_exponent & 0x7FFFu, bits.significand));
    return bits.sign_exponent >> 15 != 0 ? -magnitude : magnitude;
  };
  return {signed_magnitude(a) <=> signed_magnitude(b), NoFault};
}

}  // namespace masked

// Stops the run with the runtime error of the first of the faults (invalid, division by
// zero, overflow), naming the code that called it.
[[noreturn, gnu::noinline, gnu::cold]] void StopOnFaults(unsigned faults);

template <typename T>
[[gnu::always_inline]] inline T Checked(Outcome<T> outcome) {
  if (outcome.faults != NoFault) [[unlikely]]
    StopOnFaults(outcome.faults);
  return outcome.value;
}

#ifdef SOFT_EXTENDED_BINARY128
constexpr SoftExtended::SoftExtended(Binary128 value)
    : bits_(masked::FromBinary128(value).value.bits_) {}
#endif

constexpr SoftExtended SoftExtended::Ratio(uint64_t numerator, uint64_t denominator) {
  // A significand s with its top bit set stands for s × 2^(exponent − 63).
  const int numerator_shift = std::countl_zero(numerator);
  const int denominator_shift = std::countl_zero(denominator);
  return masked::Quotient(false, denominator_shift - numerator_shift, numerator << numerator_shift,
                          denominator << denominator_shift)
      .value;
}

// Every operation that can stop is inlined, so that a runtime error names the caller's site.
[[gnu::always_inline]] inline SoftExtended::SoftExtended(float value)
    : SoftExtended(Checked(masked::FromFloat(value))) {}
[[gnu::always_inline]] inline SoftExtended::SoftExtended(double value)
    : SoftExtended(Checked(masked::FromDouble(value))) {}
[[gnu::always_inline]] inline SoftExtended::operator float() const {
  return Checked(masked::ToFloat(*this));
}
[[gnu::always_inline]] inline SoftExtended::operator double() const {
  return Checked(masked::ToDouble(*this));
}
[[gnu::always_inline]] inline SoftExtended::operator int32_t() const {
  return Checked(masked::TruncateToInt32(*this));
}
[[gnu::always_inline]] inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
  return Checked(masked::Add(a, b));
}
[[gnu::always_inline]] inline SoftExtended operator-(SoftExtended a, SoftExtended b) {
  return Checked(masked::Subtract(a, b));
}
[[gnu::always_inline]] inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  return Checked(masked::Multiply(a, b));
}
[[gnu::always_inline]] inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  return Checked(masked::Divide(a, b));
}
inline SoftExtended operator-(SoftExtended a) {
  SoftExtended::Bits bits = a.bits();
  return SoftExtended({bits.significand, static_cast<uint16_t>(bits.sign_exponent ^ 0x8000)});
}
[[gnu::always_inline]] inline bool operator==(SoftExtended a, SoftExtended b) {
  return Checked(masked::Compare(a, b, NanComparison::Quiet)) == 0;
}
[[gnu::always_inline]] inline std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
  return Checked(masked::Compare(a, b, NanComparison::Signals));
}
[[gnu::always_inline]] inline int32_t RoundToInt32(SoftExtended a) {
  return Checked(masked::RoundToInt32(a));
}

// The logarithm of a positive x (+infinity included), for runtime::Ln (runtime/extended_math.h),
// which checks the domain first. Within about 2^-110 of the exact one before its rounding, it
// rounds as the exact one does; the x87's own logarithm is not always correctly rounded: it
// differs by a unit in the last place for about a fifth of the generator's draws.
SoftExtended LogarithmOfPositive(SoftExtended x);

}  // namespace runtime
