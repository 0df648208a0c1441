// Runs a piece of code in a forked child and collects what it wrote and how it ended.
#pragma once

#include <functional>
#include <string>

#include "tests/support/exit_status.h"

namespace testing_support {

struct ChildResult : Ending {
  std::string output;    // everything the child wrote on standard output
  std::string errors;    // everything the child wrote on standard error
};

// The child's standard output is a pipe unless `stdout_fd` names another descriptor to use;
// its standard error is always a pipe.
ChildResult RunInChild(const std::function<void()>& body, int stdout_fd = -1);

// For a child that dies of a signal that dumps core (SIGQUIT, SIGABRT, SIGSEGV, ...): no
// core file is left wherever the system puts them.
void NoCoreFiles();

// The process's state letter as /proc shows it ('S' asleep, 'T' stopped, 'Z' ended), or '?'.
char ProcessState(int pid);

}  // namespace testing_support
