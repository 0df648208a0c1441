// The one way out of a program: stop hooks, buffered output, the message, the exit code.
#include "runtime/stop.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "runtime/complaint.h"
#include "runtime/output.h"
#include "runtime/signals.h"
#include "runtime/stopwatch.h"
#include "runtime/write_all.h"

#if !defined(__wasm__)
extern "C" const char __executable_start[];  // provided by the linker
#endif

namespace runtime {
namespace {

// The stop's own writes (what standard output still holds, then the message) wait this long
// in all, counted from the stop's start, for a descriptor that takes no more: the stop
// signals are held meanwhile, so no write may wait for ever.
constexpr long StopPatienceMs = 1000;

StopHook hooks[MaxStopHooks];
volatile sig_atomic_t hook_count = 0;
// Whether a stop has begun, in any thread and in this one.
std::atomic<int> stopping{0};
thread_local volatile sig_atomic_t stopping_here = 0;

// Where the program's code starts; code addresses on wasm are offsets in the module already.
uintptr_t ProgramStart() {
#if defined(__wasm__)
  return 0;
#else
  return reinterpret_cast<uintptr_t>(__executable_start);
#endif
}

// Held for good: the process ends after the hooks, and a signal meanwhile only waits.
void HoldForTheStop() {
  sigset_t held = HeldSignals();
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

// How long another thread's stop waits for the first one to end the process: the first's
// hooks and writes are bounded well within it.
constexpr long OtherStopPatienceMs = 3 * StopPatienceMs;

// True for the first stop of the process. A thread's second (a fault inside a hook) is
// false, and must not start the stop again; another thread's waits for the first's end,
// and is false if the process is still there after OtherStopPatienceMs.
bool FirstStop() {
  if (stopping_here) return false;
  stopping_here = 1;
  if (stopping.exchange(1) == 0) return true;
  const timespec step = {0, 10 * 1000 * 1000};
  for (long waited = 0; waited < OtherStopPatienceMs; waited += 10) nanosleep(&step, nullptr);
  return false;
}

void RunHooks() {
  for (int i = hook_count - 1; i >= 0; --i) hooks[i]();
}

// Within what is left of the stop's patience; once it is spent, one try that does not wait.
void WriteInTime(int fd, std::string_view text, const Stopwatch& since_stop) {
  if (text.empty()) return;
  long left = std::max(0L, StopPatienceMs - since_stop.ElapsedMs());
  WriteAllWithin(fd, text, static_cast<int>(left));
}

[[noreturn]] void StopWithLineOn(int fd, int code, std::string_view message) {
  HoldForTheStop();
  if (!FirstStop()) _exit(code);
  Stopwatch since_stop;
  RunHooks();
  WriteInTime(STDOUT_FILENO, StandardOutput().TakeLeftover(), since_stop);
  WriteInTime(fd, message, since_stop);  // where the file is broken, the code still tells
  _exit(code);
}

}  // namespace

CodeLocation LocationOf(const void* address) {
  auto offset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - ProgramStart());
  return {static_cast<uint16_t>(offset >> 16), static_cast<uint16_t>(offset & 0xFFFF)};
}

void AddStopHook(StopHook hook) {
  if (hook_count == MaxStopHooks) {
    Complain("no room for another stop hook");
    std::abort();
  }
  // The signals wait, and the hook is in place before the count shows it to a stop.
  SignalsHeld held;
  hooks[hook_count] = hook;
  std::atomic_signal_fence(std::memory_order_release);
  hook_count = hook_count + 1;
}

void RemoveStopHook(StopHook hook) {
  SignalsHeld held;
  for (int i = 0; i < hook_count; ++i) {
    if (hooks[i] != hook) continue;
    for (int j = i + 1; j < hook_count; ++j) hooks[j - 1] = hooks[j];
    std::atomic_signal_fence(std::memory_order_release);
    hook_count = hook_count - 1;
    return;
  }
}

void Stop(int code, std::string_view message) { StopWithLineOn(STDOUT_FILENO, code, message); }

void StopWithErrorLine(int code, std::string_view line) {
  StopWithLineOn(STDERR_FILENO, code, line);
}

void RuntimeError(int number, CodeLocation where) {
  // Formatted by hand: this runs inside signal handlers too.
  char line[] = "Runtime error 000 at 0000:0000.\r\n";
  for (int i = 16, n = number; i >= 14; --i, n /= 10) line[i] = static_cast<char>('0' + n % 10);
  const char* hex = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i) {
    line[21 + i] = hex[(where.segment >> (12 - 4 * i)) & 0xF];
    line[26 + i] = hex[(where.offset >> (12 - 4 * i)) & 0xF];
  }
  Stop(number, std::string_view(line, sizeof line - 1));
}

void RuntimeErrorAtCaller(int number, const void* return_address) {
  // The return address points just past the call; one byte back lies inside it.
  RuntimeError(number, LocationOf(static_cast<const char*>(return_address) - 1));
}

void RuntimeErrorHere(int number) {
  RuntimeErrorAtCaller(number, __builtin_return_address(0));
}

void StopBySignal(int signal_number) {
  HoldForTheStop();
  if (FirstStop()) {
    Stopwatch since_stop;
    RunHooks();
    WriteInTime(STDOUT_FILENO, StandardOutput().TakeLeftover(), since_stop);
  }
  RaiseByDefault(signal_number);
  _exit(128 + signal_number);  // only if the signal did not end the process
}

}  // namespace runtime
