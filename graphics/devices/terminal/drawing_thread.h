// The thread that chafa draws the symbols in, away from the signals.
#pragma once

#include <functional>

namespace graphics {

// Runs `work` (chafa's drawing) in a thread of its own that has every signal blocked but the
// faults, and so have the worker threads chafa starts from it, while this thread waits with
// the signals open: a signal to the process comes here, where its handler runs the stop, and
// none waits on chafa. Where that thread cannot start (a process limit), chafa draws here,
// and where its workers could not, in that thread: with no workers either way. A limit that
// has once refused a thread is taken to stay. Under a memory limit, no more of chafa's
// workers than there is address space for; with room for not even one the memory has run
// out.
void AwayFromSignals(const std::function<void()>& work);

}  // namespace graphics
