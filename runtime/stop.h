// The one way out of a program: stop hooks, buffered output, the message, the exit code.
#pragma once

#include <cstdint>
#include <string_view>

// The held signals, which wait while the stop hooks run.
#include "runtime/signals.h"

namespace runtime {

// A place in the program's code, shown as segment:offset in the runtime-error line.
struct CodeLocation {
  uint16_t segment;
  uint16_t offset;
};

// The location of a code address, relative to the start of the program image, so that
// one failure site names the same location in every run of one build.
CodeLocation LocationOf(const void* address);

// A stop hook undoes what a device did to the screen or terminal. Hooks run at every
// stop, the latest first; each must be async-signal-safe and may run more than once.
// At most MaxStopHooks are in place at once: one more is a fault of the program, which
// aborts with a line on standard error.
using StopHook = void (*)();
constexpr int MaxStopHooks = 8;
void AddStopHook(StopHook hook);
void RemoveStopHook(StopHook hook);

// Runs the stop hooks with the held signals waiting, writes what standard output still
// holds, then the message, and exits with the code. Safe to call from a signal handler.
[[noreturn]] void Stop(int code, std::string_view message = {});

// As Stop, with the line on standard error instead of standard output: for a stop whose
// reason is no part of the program's output (the memory ran out).
[[noreturn]] void StopWithErrorLine(int code, std::string_view line);

// Stops with "Runtime error NNN at SSSS:OOOO." and a line end; the exit code is the number.
[[noreturn]] void RuntimeError(int number, CodeLocation where);

// As RuntimeError, naming the code that called the function which calls this one.
[[noreturn]] void RuntimeErrorAtCaller(int number, const void* return_address);

// As RuntimeError, naming the code that made this call. Never inlined, so that its own
// return address is the failure site, also inside an inlined caller.
[[noreturn, gnu::noinline]] void RuntimeErrorHere(int number);

// Runs the stop hooks and writes what is buffered, then dies of the signal as it would
// have without a handler (a core dump included), so that the parent sees it as the cause.
[[noreturn]] void StopBySignal(int signal_number);

}  // namespace runtime
