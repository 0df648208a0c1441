// Signed integer arithmetic with the overflow test: an overflow stops with error 215.
#pragma once

#include <concepts>
#include <cstdint>

#include "runtime/stop.h"

namespace runtime {

constexpr int IntegerOverflow = 215;

template <std::signed_integral T>
[[gnu::always_inline]] inline T CheckedAdd(T a, T b) {
  T result;
  if (__builtin_add_overflow(a, b, &result)) RuntimeErrorHere(IntegerOverflow);
  return result;
}

template <std::signed_integral T>
[[gnu::always_inline]] inline T CheckedSub(T a, T b) {
  T result;
  if (__builtin_sub_overflow(a, b, &result)) RuntimeErrorHere(IntegerOverflow);
  return result;
}

template <std::signed_integral T>
[[gnu::always_inline]] inline T CheckedMul(T a, T b) {
  T result;
  if (__builtin_mul_overflow(a, b, &result)) RuntimeErrorHere(IntegerOverflow);
  return result;
}

}  // namespace runtime
