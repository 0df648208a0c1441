// One row of a table of operations and the exit codes they stop with.
#pragma once

#include <functional>

namespace testing_support {

struct FaultCase {
  const char* name;
  std::function<void()> operation;
  int exit_code;  // 0: the operation passes
};

}  // namespace testing_support
