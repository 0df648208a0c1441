// libquadmath's binary128 logarithm as the reference for SoftExtended's: rounded to 64 bits,
// or either neighbour where it lies too near a rounding boundary to tell.
#pragma once

#include <bit>
#include <quadmath.h>

#include "runtime/soft_extended.h"

namespace testing_support {

// The logarithm rounded to 64 bits, as far as logq, within a unit in its last place, can
// tell: where it lies within that unit of halfway between two 64-bit values, either may be.
struct LogarithmReference {
  runtime::SoftExtended nearest;
  runtime::SoftExtended other;  // the other neighbour, where undecided
  bool undecided;

  bool Accepts(runtime::SoftExtended ln) const {
    auto same = [ln](runtime::SoftExtended value) {
      return ln.bits().significand == value.bits().significand &&
             ln.bits().sign_exponent == value.bits().sign_exponent;
    };
    return same(nearest) || (undecided && same(other));
  }
};

inline LogarithmReference ReferenceLogarithm(runtime::SoftExtended x) {
  __float128 y = logq(x.ToBinary128());
  // A logarithm is never subnormal: the 49 fraction bits beyond a 64-bit significand.
  constexpr runtime::Uint128 Dropped = (runtime::Uint128{1} << 49) - 1;
  constexpr runtime::Uint128 Half = runtime::Uint128{1} << 48;
  auto bits = std::bit_cast<runtime::Uint128>(y);
  const runtime::Uint128 rest = bits & Dropped;
  const runtime::SoftExtended nearest(y);
  const runtime::SoftExtended below(std::bit_cast<__float128>(bits & ~Dropped));
  const runtime::SoftExtended above(std::bit_cast<__float128>((bits & ~Dropped) + Dropped + 1));
  const bool nearest_is_below = nearest.bits().significand == below.bits().significand &&
                                nearest.bits().sign_exponent == below.bits().sign_exponent;
  return {nearest, nearest_is_below ? above : below, rest + 1 >= Half && rest <= Half + 1};
}

}  // namespace testing_support
