// The C++ library's faults in a program's code: each ends through the one way out (which
// writes the output still held), as its hook says; on the web, where libc++ ends them all in
// abort, each ends as SIGABRT does.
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
  int exit_code;  // -1 for a signal
  int signal;
  std::string errors;
};

struct FaultCase {
  const char* fault;  // library_fault_site's argument
  Ending here;        // natively, with libstdc++
};

const std::string OutOfMemory = "library_fault_site: out of memory\n";

const FaultCase Cases[] = {
    {"vector past its maximum size", {runtime::NoMemoryExitCode, 0, OutOfMemory}},
    {"allocation past its maximum size", {runtime::NoMemoryExitCode, 0, OutOfMemory}},
    {"empty function called", {-1, SIGABRT, "library_fault_site: call of an empty function\n"}},
    {"string from null",
     {-1, SIGABRT, "library_fault_site: basic_string: construction from null is not valid\n"}},
};

// The command words in a build's command file: its emulator's, then the program.
std::vector<std::string> CommandOf(const std::string& command_file) {
  std::vector<std::string> words;
  std::ifstream file(command_file);
  for (std::string word; std::getline(file, word);) words.push_back(word);
  return words;
}

void ExpectEnding(const std::vector<std::string>& command, const FaultCase& c,
                  const Ending& expected) {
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
  EXPECT_EQ(result.errors, expected.errors);
  EXPECT_EQ(result.output, "held\n");
}

TEST(LibraryFaultsTest, EachEndsAsItsHookSays) {
  const std::vector<std::string> command = CommandOf(OWN_SITE_COMMAND);
  ASSERT_FALSE(command.empty());
  for (const FaultCase& c : Cases) ExpectEnding(command, c, c.here);
}

// Under node; the stop by a signal ends there with 128 and its number.
TEST(LibraryFaultsTest, OnTheWebEachEndsAsSigabrtDoes) {
  const std::vector<std::string> command = CommandOf(WEB_SITE_COMMAND);
  if (command.empty() || access(command.back().c_str(), R_OK) != 0) {
    GTEST_SKIP() << "no web build of library_fault_site; scripts/web makes one";
  }
  for (const FaultCase& c : Cases) {
    ExpectEnding(command, c, {128 + SIGABRT, 0, "library_fault_site: aborted\n"});
  }
}

}  // namespace
