// SoftExtended's logarithm against libquadmath's, rounded to 64 bits: a sample of the
// arguments varhist passes it, those nearest a rounding boundary, arguments of every size,
// and the neighbours of 1.
// tools/ln_check runs through every argument varhist can pass.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "fixtures/soft_logarithm_reference.h"
#include "runtime/extended_math.h"
#include "runtime/soft_extended.h"
#include "tests/runtime/soft_extended_hex.h"
#include "tests/support/difference_count.h"

namespace {

using runtime::SoftExtended;
using testing_support::Hex;

// Counts the arguments whose logarithm the reference does not accept.
class Mismatches : public testing_support::DifferenceCount {
 public:
  void Check(SoftExtended x) {
    auto expected = testing_support::ReferenceLogarithm(x);
    SoftExtended ln = runtime::Ln(x);
    Count(expected.Accepts(ln), [&] {
      return "Ln(" + Hex(x) + ") = " + Hex(ln) + ", logq " + Hex(expected.nearest);
    });
  }
};

// A stride through each set of arguments, prime to its powers of two, and both its ends.
TEST(SoftLogarithmTest, MatchesOnTheProgramsArguments) {
  constexpr uint64_t Ends = 1 << 16;
  Mismatches draws;
  constexpr uint64_t DrawCount = (uint64_t{1} << 32) - 1;  // k 2^-32, k = 1..2^32 - 1
  auto draw = [](uint64_t k) { return SoftExtended(static_cast<double>(k) * 0x1p-32); };
  for (uint64_t k = 1; k <= DrawCount; k += k < Ends || k > DrawCount - Ends ? 1 : 4099) {
    draws.Check(draw(k));
  }
  draws.Expect("draws");

  Mismatches floats;  // bit patterns 1..0x3F800000: every positive float up to 1
  const uint32_t one = std::bit_cast<uint32_t>(1.0f);
  for (uint32_t bits = 1; bits <= one; bits += bits < Ends || bits > one - Ends ? 1 : 1021) {
    floats.Check(SoftExtended(std::bit_cast<float>(bits)));
  }
  floats.Expect("floats");
}

// Draws and floats whose logarithms lie so near halfway between two 64-bit values that a
// sum within 2^-87 of them, short of the series, rounds the other way.
TEST(SoftLogarithmTest, MatchesNearestHalfway) {
  Mismatches mismatches;
  for (uint64_t k : {331148884u, 368089634u, 626929891u, 630498449u, 675166332u, 684796448u,
                     744535892u, 842697664u, 1091821733u, 1490095714u}) {
    mismatches.Check(SoftExtended(static_cast<double>(k) * 0x1p-32));
  }
  for (uint32_t bits : {0x3444309Bu, 0x3E48EA2Fu, 0x3F7B5653u, 0x3F7FFF77u}) {
    mismatches.Check(SoftExtended(std::bit_cast<float>(bits)));
  }
  mismatches.Expect("nearest halfway");
}

TEST(SoftLogarithmTest, MatchesOverTheWholeRange) {
  std::mt19937_64 random(0x5EED0101);
  Mismatches normal, subnormal, near_one;
  for (int i = 0; i < 200000; ++i) {
    auto biased = static_cast<uint16_t>(1 + random() % 0x7FFE);
    normal.Check(SoftExtended({random() | uint64_t{1} << 63, biased}));
    subnormal.Check(SoftExtended({(random() >> (1 + random() % 63)) | 1, 0}));
    // Within 2^-8 of 1, where the result keeps all its bits however small it is.
    uint64_t offset = random() >> (8 + random() % 56);
    near_one.Check(SoftExtended({(uint64_t{1} << 63) + offset, 0x3FFF}));
    near_one.Check(SoftExtended({~uint64_t{0} - offset, 0x3FFE}));
  }
  // Where the reductions' tables change entries: m at a multiple of 2^-9 and beside it.
  for (uint64_t step = 0; step < 512; ++step) {
    for (int64_t beside : {-1, 0, 1}) {
      uint64_t significand = (uint64_t{1} << 63) + (step << 54) + static_cast<uint64_t>(beside);
      if (significand >> 63 == 0) continue;
      for (uint16_t biased : {0x3FFE, 0x3FFF, 0x4000, 0x3F00}) {
        normal.Check(SoftExtended({significand, biased}));
      }
    }
  }
  normal.Expect("normal");
  subnormal.Expect("subnormal");
  near_one.Expect("near 1");
}

}  // namespace
