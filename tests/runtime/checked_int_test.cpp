// Checked signed arithmetic: results inside the range, error 215 outside it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "runtime/checked_int.h"
#include "runtime/exit_codes.h"
#include "tests/support/child_process.h"

using testing_support::RunInChild;

namespace {

// Runs checked add, subtract and multiply at the edges of int8, int16 and int32. Each row first
// runs in a child process, because an overflow ends the process with an exit code and an error
// line. Rows that stay in range then run again in the test process, where the value itself is
// compared.
struct OverflowCase {
  const char* name;
  std::function<long()> operation;
  bool overflows;
  long result;
};

TEST(CheckedIntTest, OverflowStopsWith215) {
  using runtime::CheckedAdd, runtime::CheckedSub, runtime::CheckedMul;
  // Rows sit on both sides of a limit: 181 * 181 = 32761 fits int16 (at most 32767), while 182 *
  // 181 = 32942 does not. In overflow rows the last field is a filler 0 that is not compared.
  const OverflowCase cases[] = {
      {"int8 127 + 1", [] { return CheckedAdd<int8_t>(127, 1); }, true, 0},
      {"int8 -128 + 127", [] { return CheckedAdd<int8_t>(-128, 127); }, false, -1},
      {"int8 -128 - 1", [] { return CheckedSub<int8_t>(-128, 1); }, true, 0},
      {"int8 -16 * 8", [] { return CheckedMul<int8_t>(-16, 8); }, false, -128},
      {"int8 16 * 8", [] { return CheckedMul<int8_t>(16, 8); }, true, 0},
      {"int16 32767 + 1", [] { return CheckedAdd<int16_t>(32767, 1); }, true, 0},
      {"int16 0 - -32768", [] { return CheckedSub<int16_t>(0, -32768); }, true, 0},
      {"int16 -1 - 32767", [] { return CheckedSub<int16_t>(-1, 32767); }, false, -32768},
      {"int16 181 * 181", [] { return CheckedMul<int16_t>(181, 181); }, false, 32761},
      {"int16 182 * 181", [] { return CheckedMul<int16_t>(182, 181); }, true, 0},
      {"int32 INT_MAX + 1", [] { return CheckedAdd<int32_t>(INT_MAX, 1); }, true, 0},
      {"int32 INT_MIN - 1", [] { return CheckedSub<int32_t>(INT_MIN, 1); }, true, 0},
      {"int32 -1 * INT_MIN", [] { return CheckedMul<int32_t>(-1, INT_MIN); }, true, 0},
      {"int32 65536 * 32767", [] { return CheckedMul<int32_t>(65536, 32767); }, false,
       2147418112},
  };
  for (const OverflowCase& c : cases) {
    auto result = RunInChild([&] { c.operation(); });
    if (c.overflows) {
      EXPECT_EQ(result.exit_code, runtime::IntegerOverflow) << c.name;
      EXPECT_TRUE(result.output.starts_with("Runtime error 215 at ")) << c.name;
    } else {
      EXPECT_EQ(result.exit_code, 0) << c.name;
      // The child's value is dropped there, so the operation is repeated here to get it.
      EXPECT_EQ(c.operation(), c.result) << c.name;
    }
  }
}

}  // namespace
