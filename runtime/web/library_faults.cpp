// The C++ library's fault hook on the web, as a stop.
//
// libc++, which the program's code uses here without exceptions, ends every fault of its
// strings, vectors and functions in the C library's abort, which emscripten makes a trap of
// the engine's, past the stop hooks and what standard output holds. The program's own abort
// takes the one way out instead, as SIGABRT does natively; nothing tells one library fault
// from another there, so the line says only that it aborted.
#include <csignal>
#include <cstdlib>

#include "runtime/complaint.h"
#include "runtime/stop.h"

extern "C" void abort() {
  runtime::Complain("aborted");
  runtime::StopBySignal(SIGABRT);
}
