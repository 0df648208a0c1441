// The uniform random generator: draws in [0, 1) as extended values.
#include "runtime/generator.h"

#include "runtime/clock.h"

namespace runtime {
namespace {

constexpr Extended TwoTo31 = Ratio(uint64_t{1} << 31, 1);
constexpr Extended TwoToMinus32 = Ratio(1, uint64_t{1} << 32);

}  // namespace

Extended CongruentialGenerator::Draw() {
  seed_ = seed_ * Multiplier + 1u;
  // Sum and product are exact in the 64-bit significand, so no draw rounds up to 1; seed 0 steps
  // to 1 and draws 0.5 + 2^-32.
  return (Extended(static_cast<int32_t>(seed_)) + TwoTo31) * TwoToMinus32;
}

uint32_t SeedFromTime(const TimeOfDay& time) {
  uint32_t low = static_cast<uint32_t>(time.hour * 256 + time.minute) & 0xFFFF;
  uint32_t high = static_cast<uint32_t>(time.second * 256 + time.hundredths) & 0xFFFF;
  // At 13:45:30.25 low is 0x0D2D and high 0x1E19, giving seed 0x1E190D2D.
  return high << 16 | low;
}

}  // namespace runtime
