// The congruential generator's step taken backwards, for tests that choose a draw's seed.
#pragma once

#include <cstdint>

#include "runtime/generator.h"

namespace testing_support {

// The multiplier's inverse modulo 2^32, by Newton's iteration: each step doubles the bits
// that are right, and a * a = 1 modulo 8 gives the first three.
constexpr uint32_t MultiplierInverse() {
  constexpr uint32_t multiplier = runtime::CongruentialGenerator::Multiplier;
  uint32_t x = multiplier;
  for (int i = 0; i < 4; ++i) x *= 2 - multiplier * x;
  return x;
}
static_assert(runtime::CongruentialGenerator::Multiplier * MultiplierInverse() == 1);

// The seed before the step that made `seed`.
constexpr uint32_t PreviousSeed(uint32_t seed) { return (seed - 1) * MultiplierInverse(); }

}  // namespace testing_support
