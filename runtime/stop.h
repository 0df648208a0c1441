// The one way out of a program: stop hooks, buffered output, the message, the exit code.
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

// The break (Ctrl+C, the break key, a closed window) ends a run with this code, no message.
constexpr int BreakExitCode = 255;
// The runtime error of an index outside its store.
constexpr int RangeError = 201;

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
using StopHook = void (*)();
void AddStopHook(StopHook hook);
void RemoveStopHook(StopHook hook);

// Runs the stop hooks, writes what standard output still holds, then the message, and
// exits with the code. Safe to call from a signal handler.
[[noreturn]] void Stop(int code, std::string_view message = {});

// Stops with "Runtime error NNN at SSSS:OOOO." and a line end; the exit code is the number.
[[noreturn]] void RuntimeError(int number, CodeLocation where);

// As RuntimeError, naming the code that called the function which calls this one.
[[noreturn]] void RuntimeErrorAtCaller(int number, const void* return_address);

// As RuntimeError, naming the code that made this call. Never inlined, so that its own
// return address is the failure site, also inside an inlined caller.
[[noreturn, gnu::noinline]] void RuntimeErrorHere(int number);

// Runs the stop hooks and writes what is buffered, then dies of the signal, so that the
// parent sees the signal as the cause.
[[noreturn]] void StopBySignal(int signal_number);

}  // namespace runtime
