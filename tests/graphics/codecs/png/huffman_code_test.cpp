// Length-limited Huffman codes: within the limit, complete, the shorter codes to the more
// frequent symbols, also on counts as skewed as Fibonacci numbers.
#include "graphics/codecs/png/huffman_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Counts that grow this way make the deepest tree, as each merged node is light enough to be
// merged again at once: 1, 1, 2, 3, 5 merge to 2, 4, 7 and 12, four deep for five symbols.
std::vector<uint32_t> Fibonacci(int symbols) {
  std::vector<uint32_t> counts = {1, 1};
  while (static_cast<int>(counts.size()) < symbols) {
    counts.push_back(counts[counts.size() - 1] + counts[counts.size() - 2]);
  }
  return counts;
}

TEST(HuffmanCodeTest, LengthsKeepTheLimitAndMakeACompleteCode) {
  const struct Case {
    const char* name;
    std::vector<uint32_t> counts;
    int limit;
  } cases[] = {
      {"Fibonacci counts, 29 deep unlimited", Fibonacci(30), 15},
      {"Fibonacci counts for the code-length code", Fibonacci(19), 7},
      {"Fibonacci counts among uncounted symbols", {0, 1, 0, 1, 2, 3, 5, 8, 0, 13, 21, 34, 55}, 4},
      {"all of the literals' alphabet once", std::vector<uint32_t>(286, 1), 15},
      {"one symbol counted", {0, 0, 7, 0}, 15},
      {"none counted", {0, 0, 0}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> lengths = graphics::HuffmanLengths(c.counts, c.limit);
    // Fatal, because the loops below index the counts by positions in the lengths.
    ASSERT_EQ(lengths.size(), c.counts.size());
    uint64_t kraft = 0;  // in units of 2^-15
    int coded = 0;
    for (size_t s = 0; s < lengths.size(); ++s) {
      EXPECT_LE(lengths[s], c.limit) << "symbol " << s;
      EXPECT_TRUE(c.counts[s] == 0 || lengths[s] > 0) << "symbol " << s << " has no code";
      // A code of length n fills 2^(15-n) units: lengths 1, 2, 2 give 16384 + 8192 + 8192 = 32768,
      // a complete code.
      if (lengths[s] > 0) kraft += uint64_t{1} << (15 - lengths[s]), ++coded;
      for (size_t t = 0; t < lengths.size(); ++t) {
        // Symbols without a code are passed over as `s`, since their length 0 would undercut every
        // real one.
        if (c.counts[t] > c.counts[s] && lengths[s] > 0) {
          EXPECT_LE(lengths[t], lengths[s]) << "symbols " << t << " and " << s;
        }
      }
    }
    // Holds even with one symbol or none counted, so uncounted symbols may get codes.
    EXPECT_GE(coded, 2);
    EXPECT_EQ(kraft, uint64_t{1} << 15) << "the code is not complete";
  }
}

}  // namespace
