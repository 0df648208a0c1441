// The runtime's start: standard files, the break and the fatal signals.
#include "runtime/start.h"

#include <csignal>
#include <new>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/complaint.h"
#include "runtime/exit_codes.h"
#include "runtime/output.h"
#include "runtime/signals.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

void OnBreak(int) { Stop(BreakExitCode); }

// The line, made at the start while there is memory for it; until then one without the name.
char no_memory_line[256];
size_t no_memory_length = 0;

// Where memory runs out the program cannot go on; no allocation fails with an exception
// (which a library could leave uncaught) or returns empty-handed.
void OnNoMemory() {
  std::string_view line = "out of memory\n";
  if (no_memory_length > 0) line = std::string_view(no_memory_line, no_memory_length);
  StopWithErrorLine(NoMemoryExitCode, line);
}

void MakeNoMemoryLine() {
  std::string line = ComplaintLine("out of memory");
  if (line.size() > sizeof no_memory_line) return;
  line.copy(no_memory_line, line.size());
  no_memory_length = line.size();
}
void OnTerminate(int signal_number) { StopBySignal(signal_number); }

// A signal ignored when the program starts (nohup's SIGHUP, a background job's SIGINT) was
// meant to be ignored, and stays so.
void HandleUnlessIgnored(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0) return;  // none the system has
  if (current.sa_handler == SIG_IGN) return;
  HandleSignal(signal_number, handler);
}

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
  std::set_new_handler(OnNoMemory);  // first: even the start may find no memory
  MakeNoMemoryLine();
  HoldClosedStandardFiles();
  StandardOutput();  // made now, so that a stop inside a signal handler finds it ready
  HandleUnlessIgnored(SIGINT, OnBreak);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (IsFatalSignal(signal_number)) HandleUnlessIgnored(signal_number, OnTerminate);
  }
  HandleSignal(SIGPIPE, SIG_IGN);
  HandleSignal(SIGXFSZ, SIG_IGN);
}

}  // namespace runtime
