// Waiting for a key: every waiting code goes with the press; the break key stops.
#include <gtest/gtest.h>

#include "runtime/exit_codes.h"
#include "tests/varhist/varhist_rig.h"
#include "varhist/wait_key.h"

namespace {

using testing_support::VarhistRig;

struct WaitCase {
  const char* name;
  std::deque<uint8_t> keys;
  int polls_before_key;
};

// A wait that took just one code would leave 'b' and 13, or the 59 after the 0, to end the next
// wait early.
const WaitCase WaitCases[] = {
    {"one key", {'a'}, 0},
    {"keys pressed before the wait", {'a', 'b', 13}, 0},
    {"a function key's two codes", {0, 59}, 0},
    {"a key arriving after many tests", {' '}, 1000},
};

TEST(WaitKeyTest, ReturnsWithNoCodeLeftWaiting) {
  for (const WaitCase& c : WaitCases) {
    // A fresh rig for each case, so that the poll count starts at zero.
    VarhistRig rig;
    rig.StartGraphics();
    rig.device.keys = c.keys;
    rig.device.polls_before_key = c.polls_before_key;
    varhist::WaitKey(rig.keyboard);
    EXPECT_TRUE(rig.device.keys.empty()) << c.name;
    // After 1000 polls without a key, it takes at least poll 1001 to see one.
    EXPECT_GT(rig.device.polls, c.polls_before_key) << c.name;
  }
}

TEST(WaitKeyDeathTest, BreakKeyWritesCaretCAndEndsWith255) {
  VarhistRig rig;
  rig.StartGraphics();
  // The 3 stands behind another key, so it must be noticed while the waiting codes are being
  // emptied.
  rig.device.keys = {'a', 3, 'b'};
  EXPECT_EXIT(
      {
        testing_support::StandardOutputToError();
        varhist::WaitKey(rig.keyboard);
      },
      testing::ExitedWithCode(runtime::BreakExitCode), "^\\^C\r\n$");
}

}  // namespace
