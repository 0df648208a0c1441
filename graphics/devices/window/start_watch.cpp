// The window's start under watch: a display that answered the probe and then stops
// answering or breaks the protocol inside SDL ends the run through the stop, with a line.
#include "graphics/devices/window/start_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "runtime/exit_codes.h"
#include "runtime/signals.h"
#include "runtime/stop.h"

namespace graphics {
namespace {

// The watchdog only waits: the least stack a thread may have, and a little for poll.
constexpr size_t WatchdogStackAbove = 16384;

const StartWatch* current = nullptr;

}  // namespace

StartWatch::StartWatch(std::string_view silent, std::string_view aborted,
                       std::chrono::milliseconds patience)
    : silent_(silent), aborted_(aborted), patience_ms_(static_cast<int>(patience.count())) {
  current = this;
  sigaction(SIGABRT, nullptr, &abort_before_);
  runtime::HandleSignal(SIGABRT, OnAbort);
  if (pipe2(ended_, O_CLOEXEC) != 0) return;
  // The watchdog takes no signal meant for the process: those stay the program's.
  sigset_t all = runtime::AllButFaults(), before;
  pthread_sigmask(SIG_BLOCK, &all, &before);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, PTHREAD_STACK_MIN + WatchdogStackAbove);
  watching_ = pthread_create(&watchdog_, &attributes, Watch, this) == 0;
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

StartWatch::~StartWatch() {
  if (ended_[1] >= 0) close(ended_[1]);
  if (watching_) pthread_join(watchdog_, nullptr);
  if (ended_[0] >= 0) close(ended_[0]);
  sigaction(SIGABRT, &abort_before_, nullptr);
  current = nullptr;
}

void* StartWatch::Watch(void* watch) {
  auto* self = static_cast<StartWatch*>(watch);
  pollfd ended{self->ended_[0], POLLIN, 0};
  // No signal comes to interrupt the wait: it ends in time or when the start is done.
  if (poll(&ended, 1, self->patience_ms_) == 0) runtime::StopWithErrorLine(runtime::GraphicsErrorExitCode, self->silent_);
  return nullptr;
}

void StartWatch::OnAbort(int) {
  runtime::StopWithErrorLine(runtime::GraphicsErrorExitCode, current->aborted_);
}

}  // namespace graphics
