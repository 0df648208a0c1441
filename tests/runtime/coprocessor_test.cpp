// The floating-point unit test at start, as the entry `87` sets it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/coprocessor.h"
#include "runtime/exit_codes.h"
#include "tests/support/child_process.h"

namespace {

// Tries values of the environment entry, each in its own child so that no setting carries over to
// the next case. A first letter Y or y, or no entry, lets the check return; other values, the
// empty one included, end the child with a message on standard output.
TEST(CoprocessorTest, OnlyAnEntryThatDoesNotBeginWithYSaysTheUnitIsMissing) {
  struct Case {
    const char* entry;  // nullptr: unset
    bool present;
  };
  const Case cases[] = {{nullptr, true}, {"Y", true},   {"y", true},  {"yes", true},
                        {"Yn", true},    {"N", false},  {"", false},  {"0", false},
                        {"no", false},   {" Y", false}, {"1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry != nullptr ? std::string("87=") + c.entry : "87 unset");
    auto result = testing_support::RunInChild([&] {
      if (c.entry != nullptr) {
        setenv("87", c.entry, 1);
      } else {
        unsetenv("87");
      }
      runtime::RequireCoprocessor();
      // Reached only if the check returns, so exit code 0 stands for a unit that is present.
      _exit(0);
    });
    if (c.present) {
      EXPECT_EQ(result.exit_code, 0);
      EXPECT_EQ(result.output, "");
    } else {
      EXPECT_EQ(result.exit_code, runtime::NoCoprocessorExitCode);
      EXPECT_EQ(result.output, "Numeric co-processor required\r\n");
    }
    EXPECT_EQ(result.errors, "");
  }
}

}  // namespace
