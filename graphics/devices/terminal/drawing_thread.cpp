// The thread that chafa draws the symbols in, away from the signals.
#include "graphics/devices/terminal/drawing_thread.h"

#include <csignal>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>

#include <chafa.h>

#include "runtime/address_room.h"
#include "runtime/no_memory.h"
#include "runtime/signals.h"

namespace graphics {
namespace {

// Whether one more thread can start now; where none can, chafa's pool would wait for ever
// for workers that never come, and keys typed meanwhile (Ctrl+C) would never be read.
bool AnotherThreadCanStart() {
  pthread_t probe;
  if (pthread_create(&probe, nullptr, [](void*) -> void* { return nullptr; }, nullptr) != 0) {
    return false;
  }
  pthread_join(probe, nullptr);
  return true;
}

// The address space a drawing in symbols takes beyond its threads' (the canvas, the scaled
// pixels, the printed text: at 1600 x 1000 pixels under 12 MB, where GLib gives up on an
// allocation at 8), and each thread's: its stack and a little of its own.
constexpr size_t DrawingRoom = 12u << 20;
constexpr size_t ThreadRoomBeyondStack = 1u << 20;

size_t ThreadRoom() {
  rlimit stack{};
  getrlimit(RLIMIT_STACK, &stack);
  bool known = stack.rlim_cur != RLIM_INFINITY && stack.rlim_cur > 0;
  return (known ? static_cast<size_t>(stack.rlim_cur) : size_t{8} << 20) + ThreadRoomBeyondStack;
}

// The room a drawing takes with this many of chafa's workers: one draws in the drawing
// thread, more are threads of their own besides it.
size_t RoomWith(int workers) {
  return DrawingRoom + (workers == 1 ? 1 : workers + 1) * ThreadRoom();
}

// Under a memory limit, no more of chafa's workers than there is address space for: they
// crash where their memory runs out. With room for not even one the memory has run out.
void FitWorkersToRoom() {
  int workers = chafa_get_n_actual_threads();
  while (workers > 1 && !runtime::AddressRoomFor(RoomWith(workers))) --workers;
  if (!runtime::AddressRoomFor(RoomWith(1))) runtime::StopForNoMemory();
  chafa_set_n_threads(workers);
}

}  // namespace

void AwayFromSignals(const std::function<void()>& work) {
  FitWorkersToRoom();
  sigset_t blocked = runtime::AllButFaults(), saved;
  pthread_sigmask(SIG_BLOCK, &blocked, &saved);  // only for the start: the thread takes this mask
  std::optional<std::thread> drawer;
  try {
    drawer.emplace([&work] {
      if (!AnotherThreadCanStart()) chafa_set_n_threads(1);
      work();
    });
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (drawer) {
    drawer->join();
    return;
  }
  chafa_set_n_threads(1);
  work();
}

}  // namespace graphics
