// The C++ library's faults in a program's code: each ends through the one way out (which
// writes the output still held), as its hook says: natively libstdc++'s, on the web libc++'s,
// which ends each fault it checks in abort, and so as SIGABRT does.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/exit_codes.h"
#include "tests/support/child_process.h"

namespace {

struct Ending {
  int exit_code;       // -1 for a signal
  int signal;
  const char* errors;  // the line after the program's name
};

struct FaultCase {
  const char* fault;  // library_fault_site's argument
  Ending here;        // natively, with libstdc++
  Ending web;         // under node, with libc++, where its code checks at all
  bool web_checks;
};

// libc++ grows a vector past its size's limit into an abort, and allocates past the
// largest difference of two pointers (which wasm32's memory cannot hold), but builds a
// string from null unchecked.
const FaultCase Cases[] = {
    {"vector past its maximum size",
     {runtime::NoMemoryExitCode, 0, "out of memory\n"},
     {128 + SIGABRT, 0, "aborted\n"},
     true},
    {"allocation past its maximum size",
     {runtime::NoMemoryExitCode, 0, "out of memory\n"},
     {runtime::NoMemoryExitCode, 0, "out of memory\n"},
     true},
    {"empty function called",
     {-1, SIGABRT, "call of an empty function\n"},
     {128 + SIGABRT, 0, "aborted\n"},
     true},
    {"string from null",
     {-1, SIGABRT, "basic_string: construction from null is not valid\n"},
     {},
     false},
};

// The command words in a build's command file: its emulator's, then the program.
std::vector<std::string> CommandOf(const std::string& command_file) {
  std::vector<std::string> words;
  std::ifstream file(command_file);
  for (std::string word; std::getline(file, word);) words.push_back(word);
  return words;
}

// The run of the command with the fault, whose lines start with the program's name.
void ExpectEnding(const std::vector<std::string>& command, const std::string& name,
                  const FaultCase& c, const Ending& expected) {
  SCOPED_TRACE(c.fault);
  auto result = testing_support::RunInChild([&] {
    testing_support::NoCoreFiles();
    std::vector<char*> words;
    for (const std::string& word : command) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(const_cast<char*>(c.fault));
    words.push_back(nullptr);
    execv(words[0], words.data());
    _exit(127);
  });
  EXPECT_EQ(result.exit_code, expected.exit_code);
  EXPECT_EQ(result.signal, expected.signal);
  EXPECT_EQ(result.errors, name + ": " + expected.errors);
  EXPECT_EQ(result.output, "held\n");
}

TEST(LibraryFaultsTest, EachEndsAsItsHookSays) {
  const std::vector<std::string> command = CommandOf(OWN_SITE_COMMAND);
  ASSERT_FALSE(command.empty());
  for (const FaultCase& c : Cases) ExpectEnding(command, "library_fault_site", c, c.here);
}

// Under node, where the stop by a signal ends with 128 and its number.
TEST(LibraryFaultsTest, OnTheWebEachEndsAsItsHookSays) {
  const std::vector<std::string> command = CommandOf(WEB_SITE_COMMAND);
  if (command.empty() || access(command.back().c_str(), R_OK) != 0) {
    GTEST_SKIP() << "no web build of library_fault_site; scripts/web makes one";
  }
  for (const FaultCase& c : Cases) {
    if (c.web_checks) ExpectEnding(command, "library_fault_site.js", c, c.web);
  }
}

}  // namespace
