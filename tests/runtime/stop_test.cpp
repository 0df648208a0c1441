// The stop: hooks, buffered output, the runtime-error line, signals.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <pty.h>
#include <regex>
#include <string>
#include <sched.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "runtime/exit_codes.h"
#include "runtime/output.h"
#include "runtime/start.h"
#include "runtime/stop.h"
#include "tests/support/child_process.h"
#include "tests/support/exec_program.h"
#include "tests/support/temporary_file.h"

using testing_support::RunInChild;

namespace {

// Each test runs its scenario in a forked child, because a stop ends the process, and then judges
// the exit code or signal and the text the child left. Hooks write their marks straight to the
// descriptor, so the place of a mark among buffered text and messages shows the order in which the
// stop works. One hook also sends its own process a signal, to show that signals are held back
// while hooks run.
struct LineCase {
  int number;
  runtime::CodeLocation where;
  const char* line;
};

TEST(StopTest, RuntimeErrorLineHasThreeDigitsAndUpperCaseHex) {
  // The number is padded to three digits, so 9 prints as 009, and each half of the location to
  // four, so 0x00F0 prints as 00F0. The exit code is the plain number.
  const LineCase cases[] = {
      {215, {0x0001, 0xABCD}, "Runtime error 215 at 0001:ABCD.\r\n"},
      {9, {0xFFFF, 0x0000}, "Runtime error 009 at FFFF:0000.\r\n"},
      {101, {0x0000, 0x00F0}, "Runtime error 101 at 0000:00F0.\r\n"},
  };
  for (const LineCase& c : cases) {
    auto result = RunInChild([&] { runtime::RuntimeError(c.number, c.where); });
    EXPECT_EQ(result.exit_code, c.number);
    EXPECT_EQ(result.output, c.line);
  }
}

// write goes past the runtime's output buffer, so the mark appears at the moment the hook runs.
// The count must match the text: 7 bytes here.
void WriteHookMark() { write(STDOUT_FILENO, "[first]", 7); }
void WriteSecondHookMark() { write(STDOUT_FILENO, "[second]", 8); }
void WriteThirdHookMark() { write(STDOUT_FILENO, "[third]", 7); }

// A hook during which SIGTERM arrives: it must wait until the stop is done with the hooks.
void TerminatedDuringHook() {
  // An unblocked signal sent to the own process is delivered before kill returns in a
  // single-threaded child, so a SIGTERM still pending afterwards is one being held back.
  kill(getpid(), SIGTERM);
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGTERM) == 1) write(STDOUT_FILENO, "[pending]", 9);
}

TEST(StopTest, HooksRunLatestFirstThenBufferedOutputThenMessage) {
  auto result = RunInChild([] {
    runtime::AddStopHook(WriteHookMark);
    runtime::AddStopHook(WriteSecondHookMark);
    // Buffered before the stop begins, yet expected after both hook marks: the flush comes once
    // the hooks are done, and the message last.
    runtime::StandardOutput().Text("buffered");
    runtime::Stop(3, "message\r\n");
  });
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.output, "[second][first]bufferedmessage\r\n");
}

TEST(StopTest, RemovedHookDoesNotRunAndTheOthersKeepTheirOrder) {
  struct RemoveCase {
    std::vector<runtime::StopHook> added;
    runtime::StopHook removed;
    const char* output;
  };
  // The first case removes the oldest hook, the second one from the middle, where the hooks on
  // both sides must stay and still run latest first.
  const RemoveCase cases[] = {
      {{WriteHookMark, WriteSecondHookMark}, WriteHookMark, "[second]"},
      {{WriteHookMark, WriteSecondHookMark, WriteThirdHookMark}, WriteSecondHookMark,
       "[third][first]"},
  };
  for (const RemoveCase& c : cases) {
    auto result = RunInChild([&] {
      for (runtime::StopHook hook : c.added) runtime::AddStopHook(hook);
      runtime::RemoveStopHook(c.removed);
      runtime::Stop(0);
    });
    EXPECT_EQ(result.output, c.output);
  }
}

TEST(StopTest, HookOneTooManyAbortsWhereItIsAdded) {
  auto result = RunInChild([] {
    testing_support::NoCoreFiles();
    runtime::StartProgram();
    // Fills every place, so that the next hook is the one too many. The abort comes from that
    // call, and the Stop(0) after it is not reached.
    for (int i = 0; i < runtime::MaxStopHooks; ++i) runtime::AddStopHook(WriteHookMark);
    runtime::AddStopHook(WriteSecondHookMark);
    runtime::Stop(0);
  });
  EXPECT_EQ(result.signal, SIGABRT);
  EXPECT_EQ(result.errors,
            std::string(program_invocation_short_name) + ": no room for another stop hook\n");
  // The hooks in place still ran on the way out.
  EXPECT_EQ(result.output.find("[second]"), std::string::npos);
  // Each mark is 7 bytes, so with no second mark in the output this size means one mark for each
  // place.
  EXPECT_EQ(result.output.size(), 7u * runtime::MaxStopHooks);
}

TEST(StopTest, SignalDuringTheHooksOfABreakWaitsForEveryHook) {
  // Ctrl+C read as a key stops from the program; the break signal from its handler.
  void (*breaks[])() = {[] { runtime::Stop(runtime::BreakExitCode, "^C\r\n"); },
                        [] { raise(SIGINT); }};
  for (auto stop_by_break : breaks) {
    auto result = RunInChild([stop_by_break] {
      runtime::StartProgram();
      runtime::AddStopHook(WriteHookMark);
      runtime::AddStopHook(TerminatedDuringHook);
      runtime::AddStopHook(WriteThirdHookMark);
      stop_by_break();
    });
    EXPECT_EQ(result.exit_code, runtime::BreakExitCode);
    // The marks take 7 + 9 + 7 = 23 bytes. The comparison ends there because only the first kind
    // of break passes a message. [first] after [pending] shows that the SIGTERM did not cut the
    // remaining hook off.
    EXPECT_EQ(result.output.substr(0, 23), "[third][pending][first]");
  }
}

TEST(StopTest, OneFailureSiteNamesOneLocationInEveryRun) {
  // Two runs of one program: separate images, each at its own random address.
  auto run = [] {
    // The exec loads a fresh image; a fork alone would keep this process's addresses, and equal
    // lines would then prove nothing.
    return RunInChild([] { testing_support::ExecProgram(OVERFLOW_SITE_PATH, OVERFLOW_SITE_PATH); });
  };
  auto first = run();
  auto second = run();
  std::regex line(R"(Runtime error 215 at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n)");
  EXPECT_EQ(first.exit_code, runtime::IntegerOverflow);
  EXPECT_TRUE(std::regex_match(first.output, line)) << first.output;
  // Equal lines at different load addresses mean that the location does not depend on where the
  // image was loaded.
  EXPECT_EQ(first.output, second.output);
}

// A hook during which another thread stops: that stop waits (asleep) for this one's end.
std::atomic<pid_t> other_thread{0};
void StoppedByAnotherThreadDuringHook() {
  std::thread([] {
    other_thread = gettid();
    runtime::Stop(7, "[other]");
  }).detach();
  while (other_thread == 0 || testing_support::ProcessState(other_thread) != 'S') sched_yield();
  write(STDOUT_FILENO, "[hook]", 6);
}

TEST(StopTest, AStopInAnotherThreadWaitsForTheFirstOne) {
  auto result = RunInChild([] {
    runtime::AddStopHook(StoppedByAnotherThreadDuringHook);
    runtime::Stop(3, "[first]");
  });
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.output, "[hook][first]");
}

TEST(StopTest, BreakEndsWith255AndNoMessage) {
  auto result = RunInChild([] {
    runtime::StartProgram();
    runtime::StandardOutput().Text("kept");
    raise(SIGINT);
  });
  EXPECT_EQ(result.exit_code, runtime::BreakExitCode);
  EXPECT_EQ(result.output, "kept");
}

// How a child ended whose standard output and error were one file, and what the file got.
struct OneFileRun {
  testing_support::Ending ending;
  std::string bytes;
};

// Runs `body` in a child with standard error onto standard output, which is `stdout_fd` (-1:
// a pipe).
testing_support::ChildResult RunWithErrorsOntoOutput(const std::function<void()>& body,
                                                     int stdout_fd = -1) {
  return RunInChild(
      [&] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        body();
      },
      stdout_fd);
}

OneFileRun OnOnePipe(const std::function<void()>& body) {
  auto result = RunWithErrorsOntoOutput(body);
  return {result, result.output};
}

OneFileRun OnOneFile(const std::function<void()>& body) {
  testing_support::TemporaryFile file;
  auto result = RunWithErrorsOntoOutput(body, file.fd());
  return {result, file.Contents()};
}

// A terminal in raw mode, so that the bytes arrive as written.
OneFileRun OnOneTerminal(const std::function<void()>& body) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {{}, "no terminal"};
  termios mode;
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
  auto result = RunWithErrorsOntoOutput(
      [&] {
        close(master);
        body();
      },
      slave);
  close(slave);
  // The child has ended: what it wrote is there to read, then EIO.
  std::string bytes;
  char chunk[4096];
  ssize_t n;
  while ((n = read(master, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
  }
  close(master);
  return {result, bytes};
}

// More than a block, so that a block is written before the stop and the rest is buffered.
const std::string Written = std::string(runtime::Output::BlockSize, 'a') + "rest";

TEST(StopTest, EverythingWrittenComesBeforeTheStopsLineOnEveryKindOfFile) {
  struct Way {
    const char* name;
    void (*stop)();
    testing_support::Ending ending;
    const char* line;
  };
  const Way ways[] = {
      {"runtime error", [] { runtime::RuntimeError(215, {0x0001, 0x0002}); }, {215, 0},
       "Runtime error 215 at 0001:0002.\r\n"},
      {"line on standard error",
       [] { runtime::StopWithErrorLine(runtime::NoMemoryExitCode, "program: out of memory\n"); },
       {runtime::NoMemoryExitCode, 0}, "program: out of memory\n"},
      {"break", [] { raise(SIGINT); }, {runtime::BreakExitCode, 0}, ""},
      {"fatal signal", [] { raise(SIGTERM); }, {-1, SIGTERM}, ""},
  };
  const std::pair<const char*, OneFileRun (*)(const std::function<void()>&)> files[] = {
      {"pipe", OnOnePipe}, {"regular file", OnOneFile}, {"terminal", OnOneTerminal}};
  for (const auto& [file, run] : files) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + " on a " + file);
      auto [ending, bytes] = run([&] {
        runtime::StartProgram();
        runtime::StandardOutput().Text(Written);
        runtime::StandardOutput().EndPiece();
        way.stop();
      });
      EXPECT_EQ(ending.exit_code, way.ending.exit_code);
      EXPECT_EQ(ending.signal, way.ending.signal);
      EXPECT_EQ(bytes, Written + way.line);
    }
  }
}

// nohup's SIGHUP, a background job's SIGINT: ignored before the start, ignored after it.
TEST(StopTest, SignalsIgnoredAtTheStartStayIgnored) {
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXCPU}) {
    SCOPED_TRACE(strsignal(signal_number));
    auto result = RunInChild([signal_number] {
      signal(signal_number, SIG_IGN);
      runtime::StartProgram();
      raise(signal_number);
      // Reached only if the raise had no effect. The 7 differs from the 0 with which RunInChild
      // ends a body that returns.
      _exit(7);
    });
    EXPECT_EQ(result.exit_code, 7);
  }
}

TEST(StopTest, FatalSignalsRunHooksAndDieOfTheSignal) {
  for (int signal_number :
       {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGSEGV, SIGBUS}) {
    SCOPED_TRACE(strsignal(signal_number));
    auto result = RunInChild([signal_number] {
      testing_support::NoCoreFiles();
      runtime::StartProgram();
      runtime::AddStopHook(WriteHookMark);
      raise(signal_number);
    });
    // The child must end by the signal itself, not by an exit code, so that whoever waits for it
    // sees the true cause.
    EXPECT_EQ(result.signal, signal_number);
    EXPECT_EQ(result.output, "[first]");
  }
}

}  // namespace
