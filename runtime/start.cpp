// The runtime's start: standard files, the break and the fatal signals.
#include "runtime/start.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/exit_codes.h"
#include "runtime/output.h"
#include "runtime/signals.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

void OnBreak(int) { Stop(BreakExitCode); }

void OnTerminate(int signal_number) { StopBySignal(signal_number); }

}  // namespace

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

void StartProgram() {
  HoldClosedStandardFiles();
  StandardOutput();  // made now, so that a stop inside a signal handler finds it ready
  // A signal ignored when the program starts (nohup's SIGHUP, a background job's SIGINT) was
  // meant to be ignored, and stays so. The signals are held while the handlers go in, so
  // that none is handled in the moment before SIG_IGN is put back.
  {
    SignalsHeld held;
    HandleSignalUnlessIgnored(SIGINT, OnBreak);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
      if (IsFatalSignal(signal_number)) HandleSignalUnlessIgnored(signal_number, OnTerminate);
    }
  }
  HandleSignal(SIGPIPE, SIG_IGN);
  HandleSignal(SIGXFSZ, SIG_IGN);
}

}  // namespace runtime
