// The key queue: codes read out one at a time, and the source slept on only after a test that
// found nothing.
#include "graphics/core/key_queue.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// A source that hands over one burst of codes a gather, in turn, and records whether each
// gather was allowed to sleep.
struct Source {
  explicit Source(std::vector<std::vector<uint8_t>> given) : bursts(std::move(given)) {}

  std::vector<std::vector<uint8_t>> bursts;
  size_t next = 0;
  std::vector<bool> may_sleep;

  void operator()(graphics::KeyQueue& queue, bool sleep) {
    may_sleep.push_back(sleep);
    if (next < bursts.size()) {
      queue.Codes().insert(queue.Codes().end(), bursts[next].begin(), bursts[next].end());
      ++next;
    }
  }
};

TEST(KeyQueueTest, ABurstIsReadOutWithoutGatheringAndOnlyAMissLetsTheNextTestSleep) {
  graphics::KeyQueue queue;
  Source source({{}, {}, {'a', 'b'}, {}, {'c'}});
  auto gather = [&](bool sleep) { source(queue, sleep); };

  EXPECT_FALSE(queue.Waiting(gather));  // the first test does not sleep, and misses
  EXPECT_FALSE(queue.Waiting(gather));  // after a miss this one may sleep; it misses too
  EXPECT_TRUE(queue.Waiting(gather));   // so may this one, which finds the burst
  EXPECT_EQ(queue.Take(), 'a');
  EXPECT_TRUE(queue.Waiting(gather));  // the rest of the burst, without gathering
  EXPECT_EQ(queue.Take(), 'b');
  EXPECT_FALSE(queue.Waiting(gather));  // right after a code was read: no sleep
  EXPECT_EQ(queue.Read(gather), 'c');   // after that miss it may sleep, and finds the code
  EXPECT_EQ(source.may_sleep, (std::vector<bool>{false, true, true, false, true}));
}

TEST(KeyQueueTest, ReadWaitsForTheNextCodeAndGivesCodesInOrder) {
  graphics::KeyQueue queue;
  Source source({{}, {}, {}, {0, 59}});
  auto gather = [&](bool sleep) { source(queue, sleep); };
  EXPECT_EQ(queue.Read(gather), 0);
  EXPECT_EQ(queue.Read(gather), 59);
  EXPECT_EQ(source.may_sleep, (std::vector<bool>{false, true, true, true}));
}

}  // namespace
