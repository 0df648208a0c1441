// The codes a run ends with: the runtime error numbers and the other stops' exit codes.
#pragma once

namespace runtime {

// Runtime errors: the exit code is the number, also shown in the runtime-error line.

// A regular file took fewer bytes than were written to it (disk full, file-size limit);
// other failed writes stop with their errno instead.
constexpr int DiskWriteError = 101;
// A floating-point division by zero, caught by the trap.
constexpr int FloatDivisionByZero = 200;
// An index outside its store.
constexpr int RangeError = 201;
// A floating-point overflow, also a value too large for the float or double it is stored in.
constexpr int FloatOverflow = 205;
// An invalid floating-point operation, also the logarithm or root of a value outside
// the function's domain.
constexpr int FloatInvalid = 207;
// A checked signed integer addition, subtraction or multiplication that overflowed.
constexpr int IntegerOverflow = 215;

// The other stops, which have no runtime-error line.

// Graphics that cannot start (after the graphics library's error line) or a device that
// cannot go on (after its complaint on standard error).
constexpr int GraphicsErrorExitCode = 1;
// Memory that ran out, after "<program>: out of memory" on standard error.
constexpr int NoMemoryExitCode = 1;
// The break: Ctrl+C read as a key, SIGINT, a closed window, or a display or terminal that
// went away.
constexpr int BreakExitCode = 255;
// No floating-point unit, after "Numeric co-processor required".
constexpr int NoCoprocessorExitCode = 255;

}  // namespace runtime
