// Signed integer arithmetic with the overflow test: an overflow is runtime error IntegerOverflow.
#pragma once

#include <concepts>
#include <cstdint>

#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace runtime {

// The builtin tests the result against T itself, not the int that narrow operands promote to: for
// int16_t, 32767 + 1 stops instead of giving 32768.
template <std::signed_integral T>
[[gnu::always_inline]] inline T CheckedAdd(T a, T b) {
  T result;
  if (__builtin_add_overflow(a, b, &result)) RuntimeErrorHere(IntegerOverflow);
  return result;
}

// Inlined, as its siblings are, so that the error names the caller's site.
template <std::signed_integral T>
[[gnu::always_inline]] inline T CheckedSub(T a, T b) {
  T result;
  if (__builtin_sub_overflow(a, b, &result)) RuntimeErrorHere(IntegerOverflow);
  return result;
}

template <std::signed_integral T>
[[gnu::always_inline]] inline T CheckedMul(T a, T b) {
  T result;
  // For int16_t, 200 * 200 = 40000 exceeds 32767 and stops.
  if (__builtin_mul_overflow(a, b, &result)) RuntimeErrorHere(IntegerOverflow);
  return result;
}

}  // namespace runtime
