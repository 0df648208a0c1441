// The uniform random generator: draws in [0, 1) as extended values.
#pragma once

#include <cstdint>

#include "runtime/extended.h"

namespace runtime {

struct TimeOfDay;

class Generator {
 public:
  virtual ~Generator() = default;
  virtual Extended Draw() = 0;
};

// The 32-bit linear congruential generator: the seed advances as
// seed * Multiplier + 1 (mod 2^32) before every draw, and a draw is
// (the seed read as signed + 2^31) * 2^-32, a multiple of 2^-32 from 0 to 1 - 2^-32.
class CongruentialGenerator : public Generator {
 public:
  static constexpr uint32_t Multiplier = 134775813u;

  explicit CongruentialGenerator(uint32_t seed) : seed_(seed) {}
  Extended Draw() override;
  uint32_t Seed() const { return seed_; }

 private:
  uint32_t seed_;
};

// The seed from the clock: hour * 256 + minute in the low 16 bits,
// second * 256 + hundredths in the high 16 bits.
uint32_t SeedFromTime(const TimeOfDay& time);

}  // namespace runtime
