// The window's start under watch: a display that answered the probe and then stops
// answering or breaks the protocol inside SDL ends the run through the stop, with a line.
#pragma once

#include <chrono>
#include <csignal>
#include <pthread.h>
#include <string>

#include "runtime/complaint.h"

namespace graphics {

// While it lives: where it is not ended within `patience`, a thread of its own stops the
// run with the complaint `silent` on standard error and the graphics error's exit code; a
// library's abort (SIGABRT: Xlib's and xcb's assertions on answers they cannot follow)
// stops so with the complaint `aborted`. The stop path ends it as any other thread. Where no
// thread can be started (a process limit) only the abort is watched.
class StartWatch {
 public:
  StartWatch(std::string_view silent, std::string_view aborted,
             std::chrono::milliseconds patience);
  ~StartWatch();
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

 private:
  static void* Watch(void* watch);
  static void OnAbort(int);

  runtime::ComplaintLine silent_, aborted_;
  int patience_ms_;
  int ended_[2] = {-1, -1};  // a pipe whose writing end closes when the start is done
  pthread_t watchdog_{};
  bool watching_ = false;
  struct sigaction abort_before_ {};
};

}  // namespace graphics
