// SoftExtended's natural logarithm, in integers: two table reductions and a short series.
#include <bit>
#include <cstdint>

#include "runtime/float_rounding.h"
#include "runtime/soft_extended.h"
#include "runtime/soft_logarithm_tables.h"

namespace runtime {
namespace {

using soft_logarithm::First;
using soft_logarithm::Reduction;
using soft_logarithm::Second;

// x = m 2^e with m in [3/4, 3/2). Two factors bring m to 1 + r, |r| < 2^-16.99, exactly:
// c1 for m near j/256 (17 bits), c2 for m c1 near 1 + j 2^-16 (25 bits). Then
//   ln x = e ln 2 − ln c1 − ln c2 + ln(1 + r),   ln(1 + r) = r (1 − r/2 + r^2/3 − … − r^7/8),
// the series' next term below 2^-135 of r. Where both factors are 1 (x within 2^-17 of 1)
// the result is r times the series, relatively exact to about 2^-123; elsewhere the sum is
// fixed-point with 128 fraction bits (fewer as e grows), exact to about 2^-110 of the
// result at worst (for x within 2^-9 of 1). The rounding to 64 bits is then that of the
// exact logarithm unless it lies closer than that to a rounding boundary.
// The fixed-point sum is first tried with a quicker ln(1 + r), within 2^-87 of it; it is
// kept where the whole range of the sums that the series could give rounds alike, so that
// the result is the series' one always. That is all but about one in 200 000 of the draws
// the program takes logarithms of; those take the series.
constexpr int FirstLowest = 192;   // the j of First[0]
constexpr int SecondLowest = -172;  // the j of Second[0]
constexpr int SeriesTerms = 8;

Int128 MinusLn(const Reduction& reduction) {
  return static_cast<Int128>(Uint128{reduction.minus_ln_high} << 64 | reduction.minus_ln_low);
}

// The upper half of a × b, up to 2 below it: the lowest partial product is left out.
Uint128 MultiplyHigh(Uint128 a, Uint128 b) {
  auto a_high = static_cast<uint64_t>(a >> 64), a_low = static_cast<uint64_t>(a);
  auto b_high = static_cast<uint64_t>(b >> 64), b_low = static_cast<uint64_t>(b);
  return Product(a_high, b_high) + (Product(a_high, b_low) >> 64) + (Product(a_low, b_high) >> 64);
}

// 1/k with 64 and with 126 fraction bits, below it by less than a unit; in tables of
// constants, as a division at run time would be a call to a slow routine.
constexpr uint64_t ShortInverse(int k) { return ~uint64_t{0} / static_cast<uint64_t>(k); }
constexpr Uint128 Inverse(int k) {
  const auto divisor = static_cast<uint64_t>(k);
  const uint64_t top = uint64_t{1} << 62;  // 2^126 = top × 2^64
  const int shift = std::countl_zero(divisor);
  return Joined(top / divisor, WideDivide(Joined((top % divisor) << shift, 0), divisor << shift).quotient);
}
constexpr uint64_t ShortInverses[] = {ShortInverse(2), ShortInverse(3), ShortInverse(4),
                                      ShortInverse(5), ShortInverse(6), ShortInverse(7),
                                      ShortInverse(8)};  // from 1/2 on
constexpr Uint128 Inverses[] = {Inverse(1), Inverse(2), Inverse(3), Inverse(4)};

// 1 − r/2 + r^2/3 − … − r^7/8 with 126 fraction bits, for |r| = magnitude 2^-128 below
// 2^-16.99, by Horner's rule. The sums from 1/5 − r/6 + … on end up multiplied by r^4 or
// less, and the next product by r^3: 64 bits of them and of r are enough, and cheaper.
Uint128 Series(Uint128 magnitude, bool negative) {
  const auto r_high = static_cast<uint64_t>(magnitude >> 48);  // |r| in units of 2^-80
  uint64_t inner = ShortInverses[SeriesTerms - 2];             // 64 fraction bits
  for (int k = SeriesTerms - 1; k >= 5; --k) {
    auto product = static_cast<uint64_t>(Product(r_high, inner) >> 80);
    inner = negative ? ShortInverses[k - 2] + product : ShortInverses[k - 2] - product;
  }
  Uint128 product = Product(r_high, inner) >> 18;  // 126 fraction bits from here on
  Uint128 sum = negative ? Inverses[3] + product : Inverses[3] - product;
  for (int k = 3; k >= 1; --k) {
    product = MultiplyHigh(magnitude, sum);
    sum = negative ? Inverses[k - 1] + product : Inverses[k - 1] - product;
  }
  return sum;
}

// |ln(1 + r)| by the series, for |r| = r_magnitude 2^-104 below 2^-16.99: as a magnitude
// × 2^(−102 − normalize) with 126 or 127 significant bits, where normalize counts
// r_magnitude's leading zeros.
Uint128 Ln1p(Uint128 r_magnitude, bool negative, int normalize) {
  const Uint128 series = Series(r_magnitude << 24, negative);
  return MultiplyHigh(ShiftLeft(r_magnitude, normalize), series);
}

// |ln(1 + r)| with 128 fraction bits within 2^-87, for r as above, at a quarter of the cost:
// r − r^2 (1/2 − r/3 + r^2/4), whose next term lies below 2^-87.2, the r^2 term in 64-bit
// words (their truncations stay below 2^-94).
Uint128 QuickLn1p(Uint128 r_magnitude, bool negative) {
  const auto r_high = static_cast<uint64_t>(r_magnitude >> 24);  // |r| in units of 2^-80
  uint64_t inner = ShortInverses[4 - 2];                         // 64 fraction bits
  for (int k = 3; k >= 2; --k) {
    auto product = static_cast<uint64_t>(Product(r_high, inner) >> 80);
    inner = negative ? ShortInverses[k - 2] + product : ShortInverses[k - 2] - product;
  }
  const uint64_t square = High(Product(r_high, r_high));  // r^2 in units of 2^-96
  const Uint128 correction = Product(square, inner) >> 32;
  const Uint128 r = r_magnitude << 24;
  return negative ? r + correction : r - correction;
}

// (−1)^negative × magnitude × 2^scale, rounded.
SoftExtended Rounded(bool negative, Uint128 magnitude, int32_t scale) {
  return Packed(RoundScaled(ExtendedFormat, negative, magnitude, scale)).value;
}

SoftExtended Rounded(Int128 value, int32_t scale) {
  const auto bits = static_cast<Uint128>(value);
  return Rounded(value < 0, value < 0 ? 0 - bits : bits, scale);
}

}  // namespace

SoftExtended LogarithmOfPositive(SoftExtended x) {
  SoftExtended::Bits bits = x.bits();
  const int32_t biased = bits.sign_exponent & 0x7FFF;
  if (biased == 0x7FFF) return x;  // +infinity
  // x = significand × 2^(exponent − 63), normalized also below the normal range.
  const int shift = std::countl_zero(bits.significand);
  const uint64_t significand = bits.significand << shift;
  int32_t exponent = (biased == 0 ? 1 : biased) - 16383 - shift;

  // m = reduced × 2^-64, in [3/4, 3/2).
  Uint128 reduced = Uint128{significand} << 1;
  if (significand >= uint64_t{3} << 62) {
    reduced = significand;
    ++exponent;
  }
  const int first_index = static_cast<int>((reduced + (Uint128{1} << 55)) >> 56) - FirstLowest;
  const Reduction& first = First[first_index];
  // 1 + r1 = m c1, 80 fraction bits; then 1 + r = (1 + r1) c2, 104 fraction bits.
  const Int128 r1 = static_cast<Int128>(LowProduct(reduced, first.factor) - (Uint128{1} << 80));
  const int second_index = static_cast<int>((r1 + (Int128{1} << 63)) >> 64) - SecondLowest;
  const Reduction& second = Second[second_index];
  const Int128 r =
      static_cast<Int128>(LowProduct((Uint128{1} << 80) + static_cast<Uint128>(r1), second.factor) -
                          (Uint128{1} << 104));
  const bool negative = r < 0;
  const Uint128 r_magnitude = negative ? 0 - static_cast<Uint128>(r) : static_cast<Uint128>(r);
  const int normalize = CountLeadingZeros(r_magnitude | 1);  // r is 0 where x is 2^e
  const Int128 minus_ln = MinusLn(first) + MinusLn(second);
  if (exponent == 0 && minus_ln == 0) {
    return Rounded(negative, Ln1p(r_magnitude, negative, normalize), -102 - normalize);
  }

  // e ln 2 − ln c1 − ln c2 ± |ln(1 + r)|, below 2^(width − 1) in magnitude, with 128 − width
  // fraction bits; the sum of the last three has 128 and lies below 1/2.
  const uint32_t e_magnitude =
      exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
  const int width = exponent == 0 ? 0 : std::bit_width(e_magnitude) + 1;
  const Uint128 e_ln2 = ShiftLeft(Product(e_magnitude, soft_logarithm::Ln2High), 64 - width) +
                        ShiftRight(Product(e_magnitude, soft_logarithm::Ln2Low), width);
  const auto signed_e_ln2 = static_cast<Int128>(e_ln2);
  auto fixed_point = [&](Uint128 ln1p) {
    const Int128 sum =
        minus_ln + (negative ? -static_cast<Int128>(ln1p) : static_cast<Int128>(ln1p));
    return (exponent < 0 ? -signed_e_ln2 : signed_e_ln2) + ShiftRight(sum, width);
  };
  // The quick sum lies within 2^-86.9 of the series' one: within margin after the shift.
  const Int128 quick = fixed_point(QuickLn1p(r_magnitude, negative));
  const auto margin = static_cast<Int128>(ShiftRight(Uint128{1} << 42, width) + 1);
  const SoftExtended low = Rounded(quick - margin, width - 128);
  const SoftExtended high = Rounded(quick + margin, width - 128);
  if (low.bits().significand == high.bits().significand &&
      low.bits().sign_exponent == high.bits().sign_exponent) {
    return low;
  }
  const Uint128 ln1p = ShiftRight(Ln1p(r_magnitude, negative, normalize), normalize - 26);
  return Rounded(fixed_point(ln1p), width - 128);
}

}  // namespace runtime
