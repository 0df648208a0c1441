// Signals: which end a run, which wait while the stop runs, handlers, the default action.
#pragma once

#include <csignal>

namespace runtime {

// Whether the signal ends a run caught, then dies of itself (StopBySignal): every signal
// whose default action ends the process (SIGRTMIN to SIGRTMAX too), but for SIGKILL, which
// cannot be caught, and those the runtime takes otherwise: the break (SIGINT), the
// floating-point faults (SIGFPE), and a closed pipe and a file-size limit (SIGPIPE,
// SIGXFSZ), ignored so that the write fails instead.
bool IsFatalSignal(int signal_number);

// The signals that wait while the stop hooks run or change: the break, the fatal signals
// that can wait (a fault cannot), and the resize and the terminal stop, whose redraw and
// restore must not meet a stop's restore.
sigset_t HeldSignals();

// Every signal but the faults of the running code (SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGSYS,
// SIGFPE), which kill the process at once where they are blocked: the mask of a thread that
// is to take no signal meant for the whole process.
sigset_t AllButFaults();

// Holds the held signals for a scope, in which a stop by a signal cannot come between
// steps that must be seen together (a file created and its name published).
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// Gives the signal this handler (or SIG_IGN, SIG_DFL); while it runs, the held signals wait.
void HandleSignal(int signal_number, void (*handler)(int));
// As HandleSignal, for a handler that is told where the signal came from.
void HandleSignal(int signal_number, void (*handler)(int, siginfo_t*, void*));

// As HandleSignal, but a signal that was ignored stays ignored: the call that sets the handler
// tells the action before, which is put back where it was SIG_IGN. Call it with the signal
// blocked, so that one that comes in between waits, and is dropped when SIG_IGN is put back.
void HandleSignalUnlessIgnored(int signal_number, void (*handler)(int));

// Raises the signal as if it had no handler: its default action, with the signal let
// through for the raise and the signal mask as it was afterwards. Returns only where the
// default action does not end the process: after a stop, once the process continues; the
// signal keeps its default action. Async-signal-safe, for handlers that end in what the
// signal would have done.
void RaiseByDefault(int signal_number);

}  // namespace runtime
