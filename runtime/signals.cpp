// Signals: which end a run, which wait while the stop runs, handlers, the default action.
#include "runtime/signals.h"

#include <cstddef>

namespace runtime {
namespace {

// The signals whose default action is not to end the process, and those taken otherwise.
constexpr int NotFatal[] = {SIGCHLD, SIGCONT, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG,
                            SIGWINCH, SIGKILL, SIGINT,  SIGFPE,  SIGPIPE, SIGXFSZ};

// Faults of the running code: held when they happen, they kill the process at once.
constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGSYS, SIGFPE};

template <size_t N>
bool IsIn(int signal_number, const int (&numbers)[N]) {
  for (int number : numbers) {
    if (number == signal_number) return true;
  }
  return false;
}

}  // namespace

bool IsFatalSignal(int signal_number) {
  // The numbers between the classic signals and SIGRTMIN are the C library's own.
  bool exists = (signal_number >= 1 && signal_number <= SIGSYS) ||
                (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX);
  return exists && !IsIn(signal_number, NotFatal);
}

namespace {

sigset_t WorkOutHeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGWINCH);
  sigaddset(&held, SIGTSTP);
  // A fault that is held when it happens kills the process at once, hooks or not.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (IsFatalSignal(signal_number) && !IsIn(signal_number, Faults)) {
      sigaddset(&held, signal_number);
    }
  }
  return held;
}

}  // namespace

// Worked out once: the set never changes, and the start installs some fifty handlers with
// it. The first call comes from the start, before any handler that asks for it can run.
sigset_t HeldSignals() {
  static const sigset_t held = WorkOutHeldSignals();
  return held;
}

sigset_t AllButFaults() {
  sigset_t all;
  sigfillset(&all);
  for (int fault : Faults) sigdelset(&all, fault);
  return all;
}

SignalsHeld::SignalsHeld() {
  sigset_t held = HeldSignals();
  sigprocmask(SIG_BLOCK, &held, &saved_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

namespace {

struct sigaction HandlerAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HeldSignals();
  return action;
}

}  // namespace

void HandleSignal(int signal_number, void (*handler)(int)) {
  struct sigaction action = HandlerAction(handler);
  sigaction(signal_number, &action, nullptr);
}

void HandleSignal(int signal_number, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO;
  action.sa_mask = HeldSignals();
  sigaction(signal_number, &action, nullptr);
}

void HandleSignalUnlessIgnored(int signal_number, void (*handler)(int)) {
  struct sigaction action = HandlerAction(handler);
  struct sigaction before {};
  if (sigaction(signal_number, &action, &before) != 0) return;  // none the system has
  if (before.sa_handler == SIG_IGN) sigaction(signal_number, &before, nullptr);
}

void RaiseByDefault(int signal_number) {
  // Only async-signal-safe calls: this runs inside handlers.
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigaction(signal_number, &by_default, nullptr);
  sigset_t own, saved;  // held, or blocked while its handler runs
  sigemptyset(&own);
  sigaddset(&own, signal_number);
  sigprocmask(SIG_UNBLOCK, &own, &saved);
  raise(signal_number);
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

}  // namespace runtime
