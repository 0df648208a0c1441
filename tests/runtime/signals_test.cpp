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

TEST(SignalsTest, HeldSignalsWaitWhileAHandlerRuns) {
  auto result = RunInChild([] {
    runtime::HandleSignal(SIGUSR1, [](int) {
      // SIGTERM is held while the handler runs, so it stays pending. It is delivered once the
      // handler returns, and its default action ends the child before raise gets back to the
      // second Mark.
      kill(getpid(), SIGTERM);
      if (Pending(SIGTERM)) Mark("[pending]");
    });
    raise(SIGUSR1);
    Mark("[not reached]");
  });
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.output, "[pending]");
}

TEST(SignalsTest, AHandlerWithInformationIsToldTheSignal) {
  auto result = RunInChild([] {
    runtime::HandleSignal(SIGUSR2, [](int, siginfo_t* info, void*) {
      if (info->si_signo == SIGUSR2 && info->si_pid == getpid()) Mark("[told]");
      kill(getpid(), SIGHUP);
      if (Pending(SIGHUP)) Mark("[pending]");
    });
    raise(SIGUSR2);
  });
  EXPECT_EQ(result.signal, SIGHUP);
  EXPECT_EQ(result.output, "[told][pending]");
}

TEST(SignalsTest, RaisedByDefaultASignalEndsTheProcessThoughHeldOrHandled) {
  auto from_handler = RunInChild([] {
    runtime::HandleSignal(SIGUSR1, [](int signal_number) {
      // SIGUSR1 is blocked inside its own handler, so a plain raise here would only leave it
      // pending and return. The empty output shows that this call does not come back.
      runtime::RaiseByDefault(signal_number);
      Mark("[returned]");
    });
    raise(SIGUSR1);
  });
  EXPECT_EQ(from_handler.signal, SIGUSR1);
  EXPECT_EQ(from_handler.output, "");

  auto while_held = RunInChild([] {
    runtime::SignalsHeld held;
    runtime::RaiseByDefault(SIGTERM);
    Mark("[returned]");
  });
  EXPECT_EQ(while_held.signal, SIGTERM);
  EXPECT_EQ(while_held.output, "");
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
