// Memory that runs out in a loaded module: the program's operator new stops with its line,
// and its nothrow forms return null; the module's own exceptions stay its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "runtime/exit_codes.h"
#include "tests/support/child_process.h"
#include "tests/support/exec_program.h"

namespace {

struct ModuleRun {
  int exit_code;
  std::string errors;
};

// module_allocation, its module's entry ENTRY run under the program's address-space limit.
ModuleRun RunEntry(const char* entry) {
  auto result = testing_support::RunInChild([entry] {
    setenv("ALLOCATING_ENTRY", entry, 1);
    testing_support::ExecProgram(MODULE_ALLOCATION_PATH, "module_allocation");
    _exit(127);
  });
  return {result.exit_code, result.errors};
}

// The module's own allocation, the C++ library's that the module loads, and the nothrow
// forms, which the program also serves.
TEST(NoMemoryTest, AModuleThatRunsOutStopsWithTheOutOfMemoryLineOrGetsNull) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own allocator reports memory that runs out";
#endif
#if defined(UNDER_EMULATOR)
  GTEST_SKIP() << "the emulator keeps the address-space limit from the process";
#endif
  const struct {
    const char* entry;
    int exit_code;
    const char* errors;
  } cases[] = {
      {"NewInModule", runtime::NoMemoryExitCode, "module_allocation: out of memory\n"},
      {"NewInLibrary", runtime::NoMemoryExitCode, "module_allocation: out of memory\n"},
      {"NothrowNewIsNull", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ModuleRun run = RunEntry(c.entry);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.errors, c.errors);
  }
}

// The program's copy of the vector's growth stops; the module's throws, and the module
// catches it.
TEST(NoMemoryTest, AModulesLengthErrorIsItsOwnToCatch) {
  ModuleRun run = RunEntry("LengthErrorCaught");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.errors, "");
}

}  // namespace
