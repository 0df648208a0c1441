// Values the compiler can neither fold at build time nor drop unread, so that an operation
// under test runs when and where the test says.
#pragma once

namespace testing_support {

template <typename T>
T Opaque(T x) {
  asm volatile("" : "+m"(x));
  return x;
}

template <typename T>
void Keep(T x) {
  asm volatile("" : : "m"(x));
}

}  // namespace testing_support
