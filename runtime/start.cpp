// The runtime's start: standard files, the break and the fatal signals.
#include "runtime/start.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/exit_codes.h"
#include "runtime/output.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

void OnBreak(int) { Stop(BreakExitCode); }
void OnTerminate(int signal_number) { StopBySignal(signal_number); }

// While one handler runs, the other stop signals wait.
void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HeldSignals();
  sigaction(signal_number, &action, nullptr);
}

// A closed standard file is held by a read-only /dev/null, so that it stays closed for
// writing (EBADF) and no file the program opens later can take its number.
void HoldClosedStandardFiles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace

void StartProgram() {
  HoldClosedStandardFiles();
  StandardOutput();  // made now, so that a stop inside a signal handler finds it ready
  Handle(SIGINT, OnBreak);
  for (int signal_number : FatalSignals) Handle(signal_number, OnTerminate);
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGXFSZ, SIG_IGN);
}

}  // namespace runtime
