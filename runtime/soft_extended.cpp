// An extended-precision number as the x87 keeps it, computed in integers.
#include "runtime/soft_extended.h"

#include <bit>
#include <cmath>
#include <utility>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

constexpr uint64_t LeadingBit = uint64_t{1} << 63;
constexpr uint64_t QuietBit = uint64_t{1} << 62;
constexpr uint32_t SpecialExponent = 0x7FFF;  // infinity and NaN

enum class Kind { Zero, Finite, Infinity, NaN };

// A finite nonzero value is significand × 2^(exponent − 63), with bit 63 set: a subnormal
// one is normalized, its exponent below the normal range.
struct Unpacked {
  Kind kind;
  bool negative;
  int32_t exponent;
  uint64_t significand;
};

Unpacked Unpack(SoftExtended x) {
  SoftExtended::Bits bits = x.bits();
  const bool negative = bits.sign_exponent >> 15 != 0;
  const int32_t biased = bits.sign_exponent & 0x7FFF;
  if (biased == SpecialExponent) {
    Kind kind = bits.significand << 1 == 0 ? Kind::Infinity : Kind::NaN;
    return {kind, negative, 0, bits.significand};
  }
  if (bits.significand == 0) return {Kind::Zero, negative, 0, 0};
  int shift = std::countl_zero(bits.significand);
  return {Kind::Finite, negative, (biased == 0 ? 1 : biased) - 16383 - shift,
          bits.significand << shift};
}

SoftExtended Pack(bool negative, uint32_t biased_exponent, uint64_t significand) {
  return Packed({negative, biased_exponent, significand, NoFault}).value;
}

// magnitude × 2^scale, which the format holds exactly (an integer of up to 64 bits, a float,
// a double): normalized, with no rounding.
SoftExtended Widened(bool negative, uint64_t magnitude, int32_t scale) {
  if (magnitude == 0) return Pack(negative, 0, 0);
  const int shift = std::countl_zero(magnitude);
  return Pack(negative, static_cast<uint32_t>(scale + 63 - shift + 16383), magnitude << shift);
}

Outcome<SoftExtended> Exact(SoftExtended x) { return {x, NoFault}; }
Outcome<SoftExtended> Zero(bool negative) { return {Pack(negative, 0, 0), NoFault}; }
Outcome<SoftExtended> Infinity(bool negative, unsigned faults = NoFault) {
  return {Pack(negative, SpecialExponent, LeadingBit), faults};
}
// The x87's default NaN, the "real indefinite".
Outcome<SoftExtended> Invalid() {
  return {Pack(true, SpecialExponent, LeadingBit | QuietBit), InvalidFault};
}

bool Signalling(const Unpacked& x) {
  return x.kind == Kind::NaN && (x.significand & QuietBit) == 0;
}

// A NaN operand passes through, quieted, with its own sign; a signalling one is an invalid
// operation. Of two NaNs the x87 passes a quiet one before a signalling one, else the one
// with the larger significand, else the positive one. Apart, from the packed operands, so
// that the callers keep their unpacked ones in registers.
[[gnu::noinline]] Outcome<SoftExtended> PassNaN(SoftExtended a_in, SoftExtended b_in) {
  Unpacked a = Unpack(a_in);
  Unpacked b = Unpack(b_in);
  const Unpacked* nan = a.kind == Kind::NaN ? &a : &b;
  if (a.kind == Kind::NaN && b.kind == Kind::NaN) {
    if (Signalling(a) != Signalling(b)) {
      nan = Signalling(a) ? &b : &a;
    } else if (b.significand != a.significand) {
      nan = b.significand > a.significand ? &b : &a;
    } else {
      nan = b.negative ? &a : &b;
    }
  }
  unsigned faults = Signalling(a) || Signalling(b) ? InvalidFault : NoFault;
  return {Pack(nan->negative, SpecialExponent, nan->significand | QuietBit), faults};
}

Outcome<SoftExtended> Rounded(bool negative, int32_t exponent, Uint128 significand) {
  return Packed(Round(ExtendedFormat, negative, exponent, significand));
}

// Shifts right and keeps whether a set bit fell out in the lowest bit (round to odd).
Uint128 ShiftRightSticky(Uint128 x, int32_t distance) {
  if (distance == 0) return x;
  if (distance >= 128) return x != 0 ? 1 : 0;
  return ShiftRight(x, distance) | (ShiftLeft(x, 128 - distance) != 0 ? 1 : 0);
}

// A sum with a zero, an infinity or a NaN: apart from that of finite numbers, which then
// keeps its operands in registers.
[[gnu::noinline]] Outcome<SoftExtended> SpecialSum(SoftExtended a_in, SoftExtended b_in,
                                                   bool negate_b) {
  Unpacked a = Unpack(a_in);
  Unpacked b = Unpack(b_in);
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PassNaN(a_in, b_in);
  b.negative = b.negative != negate_b;
  if (a.kind == Kind::Infinity) {
    if (b.kind == Kind::Infinity && a.negative != b.negative) return Invalid();
    return Infinity(a.negative);
  }
  if (b.kind == Kind::Infinity) return Infinity(b.negative);
  if (b.kind == Kind::Zero)
    return a.kind == Kind::Zero ? Zero(a.negative && b.negative) : Exact(a_in);
  return negate_b ? Exact(-b_in) : Exact(b_in);  // a is zero
}

[[gnu::always_inline]] inline Outcome<SoftExtended> Sum(SoftExtended a_in, SoftExtended b_in,
                                                        bool negate_b) {
  Unpacked a = Unpack(a_in);
  Unpacked b = Unpack(b_in);
  if (a.kind != Kind::Finite || b.kind != Kind::Finite) {
    return SpecialSum(a_in, b_in, negate_b);
  }
  b.negative = b.negative != negate_b;
  if (b.exponent > a.exponent || (b.exponent == a.exponent && b.significand > a.significand)) {
    std::swap(a, b);
  }
  // One bit of headroom for the carry; the 63 bits below keep a cancellation exact, and
  // the sticky bit stands for whatever the alignment shifted out.
  Uint128 larger = Uint128{a.significand} << 63;
  Uint128 smaller = ShiftRightSticky(Uint128{b.significand} << 63, a.exponent - b.exponent);
  Uint128 sum = a.negative == b.negative ? larger + smaller : larger - smaller;
  if (sum == 0) return Zero(false);  // an exact cancellation gives +0 when rounding to nearest
  int shift = CountLeadingZeros(sum);
  return Rounded(a.negative, a.exponent + 1 - shift, ShiftLeft(sum, shift));
}

struct IntegerRoot {
  uint64_t root;
  Uint128 remainder;
};

// floor(√radicand) and the remainder, digit by digit.
IntegerRoot IntegerSquareRoot(Uint128 radicand) {
  Uint128 root = 0;
  for (Uint128 bit = Uint128{1} << 126; bit != 0; bit >>= 2) {
    if (radicand >= root + bit) {
      radicand -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return {static_cast<uint64_t>(root), radicand};
}

[[gnu::always_inline]] inline Outcome<SoftExtended> FromBinary(uint64_t bits, FloatFormat format) {
  const int fraction_bits = format.precision - 1;
  const uint32_t all_ones = 2 * static_cast<uint32_t>(format.max_exponent) + 1;
  const bool negative = (bits >> (fraction_bits + std::bit_width(all_ones))) != 0;
  const auto biased = static_cast<uint32_t>(bits >> fraction_bits) & all_ones;
  const uint64_t fraction = bits & ((uint64_t{1} << fraction_bits) - 1);
  if (biased == all_ones) {
    if (fraction == 0) return Infinity(negative);
    unsigned faults = (fraction >> (fraction_bits - 1)) == 0 ? InvalidFault : NoFault;
    return {Pack(negative, SpecialExponent,
                 LeadingBit | QuietBit | fraction << (64 - format.precision)),
            faults};
  }
  const int32_t scale =
      (biased == 0 ? 1 : static_cast<int32_t>(biased)) - format.max_exponent - fraction_bits;
  const uint64_t significand = biased == 0 ? fraction : fraction | uint64_t{1} << fraction_bits;
  return Exact(Widened(negative, significand, scale));
}

[[gnu::always_inline]] inline uint64_t ToBinary(SoftExtended x, FloatFormat format,
                                                unsigned& faults) {
  Unpacked u = Unpack(x);
  const int fraction_bits = format.precision - 1;
  const uint32_t all_ones = 2 * static_cast<uint32_t>(format.max_exponent) + 1;
  const uint64_t fraction_mask = (uint64_t{1} << fraction_bits) - 1;
  uint64_t sign = u.negative ? uint64_t{1} << (fraction_bits + std::bit_width(all_ones)) : 0;
  faults = Signalling(u) ? InvalidFault : NoFault;
  switch (u.kind) {
    case Kind::Zero:
      return sign;
    case Kind::Infinity:
      return sign | uint64_t{all_ones} << fraction_bits;
    case Kind::NaN:
      return sign | uint64_t{all_ones} << fraction_bits |
             ((u.significand | QuietBit) >> (64 - format.precision) & fraction_mask);
    case Kind::Finite:
      break;
  }
  Encoded e = Round(format, u.negative, u.exponent, Uint128{u.significand} << 64);
  faults = e.faults;
  return sign | uint64_t{e.biased_exponent} << fraction_bits | (e.significand & fraction_mask);
}

Outcome<int32_t> ToInt32(SoftExtended x, bool to_nearest) {
  constexpr Outcome<int32_t> indefinite{INT32_MIN, InvalidFault};
  Unpacked u = Unpack(x);
  if (u.kind == Kind::Zero) return {0, NoFault};
  if (u.kind != Kind::Finite || u.exponent > 31) return indefinite;
  // The integer part, and the fraction with its half at bit 63 (1 for any fraction below
  // a quarter, where only its being nonzero counts).
  uint64_t integer = u.exponent >= 0 ? u.significand >> (63 - u.exponent) : 0;
  uint64_t fraction = u.exponent >= 0    ? u.significand << (u.exponent + 1)
                      : u.exponent == -1 ? u.significand
                                         : 1;
  if (to_nearest && (fraction > LeadingBit || (fraction == LeadingBit && (integer & 1) != 0))) {
    ++integer;
  }
  const uint64_t limit = u.negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (integer > limit) return indefinite;
  return {static_cast<int32_t>(u.negative ? 0 - integer : integer), NoFault};
}

}  // namespace

SoftExtended::SoftExtended(int16_t value) : SoftExtended(static_cast<int32_t>(value)) {}

SoftExtended::SoftExtended(int32_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  bits_ = Widened(value < 0, magnitude, 0).bits();
}

#ifdef SOFT_EXTENDED_BINARY128
Binary128 SoftExtended::ToBinary128() const {
  // Both formats share the exponent's bias and the subnormals' spacing at the bottom.
  Uint128 fraction = Uint128{bits_.significand & ~LeadingBit} << 49;
  return std::bit_cast<Binary128>(Uint128{bits_.sign_exponent} << 112 | fraction);
}
#endif

namespace masked {

Outcome<SoftExtended> Add(SoftExtended a, SoftExtended b) { return Sum(a, b, false); }

Outcome<SoftExtended> Subtract(SoftExtended a, SoftExtended b) { return Sum(a, b, true); }

Outcome<SoftExtended> Multiply(SoftExtended a_in, SoftExtended b_in) {
  Unpacked a = Unpack(a_in);
  Unpacked b = Unpack(b_in);
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PassNaN(a_in, b_in);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    return a.kind == Kind::Zero || b.kind == Kind::Zero ? Invalid() : Infinity(negative);
  }
  if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Zero(negative);
  Uint128 product = Product(a.significand, b.significand);
  int shift = product >> 127 != 0 ? 0 : 1;
  return Rounded(negative, a.exponent + b.exponent + 1 - shift, ShiftLeft(product, shift));
}

Outcome<SoftExtended> Divide(SoftExtended a_in, SoftExtended b_in) {
  Unpacked a = Unpack(a_in);
  Unpacked b = Unpack(b_in);
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PassNaN(a_in, b_in);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::Infinity) return b.kind == Kind::Infinity ? Invalid() : Infinity(negative);
  if (b.kind == Kind::Infinity) return Zero(negative);
  if (b.kind == Kind::Zero) {
    return a.kind == Kind::Zero ? Invalid() : Infinity(negative, ZeroDivideFault);
  }
  if (a.kind == Kind::Zero) return Zero(negative);
  return Quotient(negative, a.exponent - b.exponent, a.significand, b.significand);
}

Outcome<SoftExtended> SquareRoot(SoftExtended a_in) {
  Unpacked a = Unpack(a_in);
  if (a.kind == Kind::NaN) return PassNaN(a_in, a_in);
  if (a.kind == Kind::Zero) return Exact(a_in);
  if (a.negative) return Invalid();
  if (a.kind == Kind::Infinity) return Exact(a_in);
  // An even power of two comes out of the root; the radicand keeps 127 or 128 bits, so
  // that the root has 64. It never lies halfway: (r + 1/2)^2 is no integer.
  const int placement = (a.exponent & 1) != 0 ? 64 : 63;
  IntegerRoot r = IntegerSquareRoot(ShiftLeft(a.significand, placement));
  uint64_t rest = RestBits(r.remainder != 0, r.remainder <= r.root ? std::strong_ordering::less
                                                                   : std::strong_ordering::greater);
  return Rounded(false, 63 + (a.exponent - 63 - placement) / 2, Uint128{r.root} << 64 | rest);
}

Outcome<SoftExtended> FromFloat(float value) {
  return FromBinary(std::bit_cast<uint32_t>(value), SingleFormat);
}

Outcome<SoftExtended> FromDouble(double value) {
  return FromBinary(std::bit_cast<uint64_t>(value), DoubleFormat);
}

Outcome<float> ToFloat(SoftExtended a) {
  unsigned faults = NoFault;
  auto bits = static_cast<uint32_t>(ToBinary(a, SingleFormat, faults));
  return {std::bit_cast<float>(bits), faults};
}

Outcome<double> ToDouble(SoftExtended a) {
  unsigned faults = NoFault;
  uint64_t bits = ToBinary(a, DoubleFormat, faults);
  return {std::bit_cast<double>(bits), faults};
}

Outcome<int32_t> TruncateToInt32(SoftExtended a) { return ToInt32(a, false); }

Outcome<int32_t> RoundToInt32(SoftExtended a) { return ToInt32(a, true); }

}  // namespace masked

void StopOnFaults(unsigned faults) {
  int number = FloatOverflow;
  if ((faults & InvalidFault) != 0) {
    number = FloatInvalid;
  } else if ((faults & ZeroDivideFault) != 0) {
    number = FloatDivisionByZero;
  }
  RuntimeErrorAtCaller(number, __builtin_return_address(0));
}

}  // namespace runtime
