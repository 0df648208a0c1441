// Signals: handlers during which the held signals wait, and raising a signal by its default.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "runtime/signals.h"
#include "tests/support/child_process.h"

using testing_support::RunInChild;

namespace {

// Calls write directly because it is async-signal-safe and unbuffered: the text has left the
// process even if a signal kills it on the next step, where stdio would lose its buffer.
void Mark(const char* text) { write(STDOUT_FILENO, text, strlen(text)); }

bool Pending(int signal_number) {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, signal_number) == 1;
}

// With a null new set, sigprocmask ignores SIG_BLOCK and only reports the current mask.
bool Blocked(int signal_number) {
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal_number) == 1;
}

bool HasDefaultAction(int signal_number) {
  struct sigaction action {};
  sigaction(signal_number, nullptr, &action);
  return action.sa_handler == SIG_DFL;
}

// Sends the signal to the process from inside a handler, and marks it as waiting.
void SendAndSeeItWait(int signal_number) {
  kill(getpid(), signal_number);
  if (Pending(signal_number)) Mark("[pending]");
}

struct HandlerCase {
  const char* name;
  void (*install)();  // a handler for `raised` that sends `sent` to the process
  int raised;
  int sent;
  const char* output;
};

// Either kind of handler: the fatal signal sent while it runs waits for its end, then ends
// the process; the one with information is told which signal came, and from where.
TEST(SignalsTest, HeldSignalsWaitWhileAHandlerRuns) {
  const HandlerCase cases[] = {
      {"plain handler",
       [] { runtime::HandleSignal(SIGUSR1, [](int) { SendAndSeeItWait(SIGTERM); }); }, SIGUSR1,
       SIGTERM, "[pending]"},
      {"handler told where the signal came from",
       [] {
         runtime::HandleSignal(SIGUSR2, [](int, siginfo_t* info, void*) {
           if (info->si_signo == SIGUSR2 && info->si_pid == getpid()) Mark("[told]");
           SendAndSeeItWait(SIGHUP);
         });
       },
       SIGUSR2, SIGHUP, "[told][pending]"},
  };
  for (const HandlerCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = RunInChild([&] {
      c.install();
      raise(c.raised);
      Mark("[not reached]");
    });
    EXPECT_EQ(result.signal, c.sent);
    EXPECT_EQ(result.output, c.output);
  }
}

TEST(SignalsTest, RaisedByDefaultASignalEndsTheProcessThoughHeldOrHandled) {
  struct RaiseCase {
    const char* name;
    void (*raise_it)();
    int signal;
  };
  const RaiseCase cases[] = {
      {"from its handler",
       [] {
         runtime::HandleSignal(SIGUSR1, [](int signal_number) {
           runtime::RaiseByDefault(signal_number);
           Mark("[returned]");
         });
         raise(SIGUSR1);
       },
       SIGUSR1},
      {"while held",
       [] {
         runtime::SignalsHeld held;
         runtime::RaiseByDefault(SIGTERM);
         Mark("[returned]");
       },
       SIGTERM},
  };
  for (const RaiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = RunInChild(c.raise_it);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(result.output, "");
  }
}

void Handled(int) {}

// The one call that gives the handler tells what it replaced: an ignored signal gets its
// SIG_IGN back, any other action the handler.
TEST(SignalsTest, HandledUnlessIgnoredAnIgnoredSignalStaysIgnored) {
  const std::pair<void (*)(int), void (*)(int)> cases[] = {
      {SIG_IGN, SIG_IGN}, {SIG_DFL, Handled}, {[](int) {}, Handled}};
  for (const auto& [before, after] : cases) {
    auto result = RunInChild([before = before, after = after] {
      signal(SIGHUP, before);
      runtime::HandleSignalUnlessIgnored(SIGHUP, Handled);
      struct sigaction now {};
      sigaction(SIGHUP, nullptr, &now);
      if (now.sa_handler == after) Mark("[as expected]");
    });
    EXPECT_EQ(result.output, "[as expected]");
  }
}

// The terminal stop's way: the process stops, and once continued the handler goes on with
// the signal blocked again as it was, and with its default action.
TEST(SignalsTest, RaisedByDefaultAStopReturnsOnceContinued) {
  auto result = RunInChild([] {
    setpgid(0, 0);  // a group of its own, which a stop signal can stop
    pid_t stopping = getpid();
    // The helper waits for state T because a SIGCONT sent before the stop would have no effect and
    // leave the process stopped. The deadline bounds the wait; after it SIGCONT is sent anyway.
    if (fork() == 0) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (testing_support::ProcessState(stopping) != 'T' &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      kill(stopping, SIGCONT);
      _exit(0);
    }
    runtime::HandleSignal(SIGTSTP, [](int signal_number) {
      runtime::RaiseByDefault(signal_number);
      Mark("[continued]");
      if (Blocked(SIGTSTP)) Mark("[blocked]");
      if (HasDefaultAction(SIGTSTP)) Mark("[default]");
    });
    raise(SIGTSTP);
    // Returning from the handler restores the mask from before it ran.
    if (!Blocked(SIGTSTP)) Mark("[unblocked after the handler]");
  });
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "[continued][blocked][default][unblocked after the handler]");
}

}  // namespace
