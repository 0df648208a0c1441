// Memory that runs out in a loaded module: the program's operator new stops with its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "runtime/exit_codes.h"
#include "tests/support/child_process.h"
#include "tests/support/exec_program.h"

namespace {

// The module's own allocation, and the C++ library's that the module loads.
TEST(NoMemoryTest, AModuleThatRunsOutStopsWithTheOutOfMemoryLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own allocator reports memory that runs out";
#endif
#if defined(UNDER_EMULATOR)
  GTEST_SKIP() << "the emulator keeps the address-space limit from the process";
#endif
  for (const char* entry : {"NewInModule", "NewInLibrary"}) {
    SCOPED_TRACE(entry);
    auto result = testing_support::RunInChild([entry] {
      setenv("ALLOCATING_ENTRY", entry, 1);
      testing_support::ExecProgram(MODULE_ALLOCATION_PATH, "module_allocation");
      _exit(127);
    });
    EXPECT_EQ(result.exit_code, runtime::NoMemoryExitCode);
    EXPECT_EQ(result.errors, "module_allocation: out of memory\n");
  }
}

}  // namespace
