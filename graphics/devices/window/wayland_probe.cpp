// A first look at a Wayland compositor: the round trips SDL makes at its start, each
// within a deadline.
#include "graphics/devices/window/wayland_probe.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <wayland-client.h>

#include "runtime/printable.h"

namespace graphics {
namespace {

// The globals SDL needs: surfaces, their pixels in shared memory, the subsurfaces of
// libdecor's frame, the shell's windows, and the seat (asked for apart, for its reason).
constexpr const char* Needed[] = {"wl_compositor", "wl_shm", "wl_subcompositor", "xdg_wm_base",
                                  "wl_seat"};

constexpr const char* Unanswered = "it named its globals but did not answer their binds";
constexpr const char* Untold = "its seat or shared memory told nothing when bound";
constexpr const char* ProtocolError = "it reported a protocol error";
constexpr const char* HungUp = "it closed the connection";
constexpr const char* Unreadable = "it sent a message that libwayland cannot read";

// libwayland's first line during the probe, kept from standard error for the reason.
char kept_line[256];

void KeepLine(const char* format, va_list arguments) {
  if (kept_line[0] == '\0') std::vsnprintf(kept_line, sizeof kept_line, format, arguments);
}

// As libwayland's own handler, once the probe is done.
void PassLineOn(const char* format, va_list arguments) {
  std::vfprintf(stderr, format, arguments);
}

struct Global {
  std::string interface;
  uint32_t name, version;
};

struct WaylandLook {
  std::vector<Global> globals;  // only those needed, each once
  bool seat_told = false, formats_told = false;
  bool done = false;

  const Global* Find(std::string_view interface) const {
    for (const Global& global : globals) {
      if (global.interface == interface) return &global;
    }
    return nullptr;
  }
};

void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
  auto* look = static_cast<WaylandLook*>(data);
  bool needed = std::any_of(std::begin(Needed), std::end(Needed),
                            [interface](const char* one) { return std::strcmp(one, interface) == 0; });
  if (needed && look->Find(interface) == nullptr) look->globals.push_back({interface, name, version});
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
void OnDone(void* data, wl_callback*, uint32_t) { static_cast<WaylandLook*>(data)->done = true; }
void OnCapabilities(void* data, wl_seat*, uint32_t) {
  static_cast<WaylandLook*>(data)->seat_told = true;
}
void OnSeatName(void*, wl_seat*, const char*) {}
void OnFormat(void* data, wl_shm*, uint32_t) { static_cast<WaylandLook*>(data)->formats_told = true; }

constexpr wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemoved};
constexpr wl_callback_listener DoneListener{OnDone};
constexpr wl_seat_listener SeatListener{OnCapabilities, OnSeatName};
constexpr wl_shm_listener ShmListener{OnFormat};

// Asks for a round trip and reads and dispatches the display's events until it is done;
// false when the deadline passed first or the connection failed.
bool RoundTrip(wl_display* display, WaylandLook& look, ProbeClock::time_point deadline) {
  look.done = false;
  wl_callback* done = wl_display_sync(display);
  wl_callback_add_listener(done, &DoneListener, &look);
  bool answered = true;
  while (answered && !look.done) {
    while (answered && wl_display_prepare_read(display) != 0) {
      answered = wl_display_dispatch_pending(display) >= 0;
    }
    if (!answered) break;
    if ((wl_display_flush(display) < 0 && errno != EAGAIN) ||
        !SocketReady(wl_display_get_fd(display), POLLIN, deadline)) {
      wl_display_cancel_read(display);
      answered = false;
    } else {
      answered = wl_display_read_events(display) >= 0 && wl_display_dispatch_pending(display) >= 0;
    }
  }
  wl_callback_destroy(done);
  return answered;
}

// Why a round trip failed: silence, or the connection's error with libwayland's line.
std::string Failure(wl_display* display, const char* silence) {
  int error = wl_display_get_error(display);
  if (error == 0) return silence;
  const wl_interface* interface = nullptr;
  uint32_t object = 0;
  wl_display_get_protocol_error(display, &interface, &object);
  std::string why = interface != nullptr               ? ProtocolError
                    : error == EPIPE || error == ECONNRESET ? HungUp
                                                             : Unreadable;
  std::string line = kept_line;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line.empty() ? why : why + " (" + runtime::Printable(line) + ")";
}

wl_proxy* Bind(wl_registry* registry, const Global& global, const wl_interface& interface) {
  uint32_t version = std::clamp(global.version, 1u, static_cast<uint32_t>(interface.version));
  return static_cast<wl_proxy*>(wl_registry_bind(registry, global.name, &interface, version));
}

// The binds of the globals with events, and their round trip.
std::string BoundTrouble(wl_display* display, wl_registry* registry, WaylandLook& look,
                         ProbeClock::time_point deadline) {
  std::vector<wl_proxy*> bound;
  for (const wl_interface* interface : {&wl_compositor_interface, &wl_subcompositor_interface}) {
    bound.push_back(Bind(registry, *look.Find(interface->name), *interface));
  }
  wl_proxy* seat = Bind(registry, *look.Find("wl_seat"), wl_seat_interface);
  wl_seat_add_listener(reinterpret_cast<wl_seat*>(seat), &SeatListener, &look);
  wl_proxy* shm = Bind(registry, *look.Find("wl_shm"), wl_shm_interface);
  wl_shm_add_listener(reinterpret_cast<wl_shm*>(shm), &ShmListener, &look);
  bound.insert(bound.end(), {seat, shm});
  std::string trouble;
  if (!RoundTrip(display, look, deadline)) {
    trouble = Failure(display, Unanswered);
  } else if (!look.seat_told || !look.formats_told) {
    trouble = Untold;
  }
  for (wl_proxy* proxy : bound) wl_proxy_destroy(proxy);
  return trouble;
}

}  // namespace

std::string WaylandTrouble(wl_display* display, ProbeClock::time_point deadline) {
  kept_line[0] = '\0';
  wl_log_set_handler_client(KeepLine);
  WaylandLook look;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &look);
  std::string trouble;
  if (!RoundTrip(display, look, deadline)) {
    trouble = Failure(display, SilentDisplay);
  } else if (look.Find("wl_seat") == nullptr) {
    trouble = NoSeat;
  } else {
    for (const char* interface : Needed) {
      if (trouble.empty() && look.Find(interface) == nullptr) {
        trouble = std::string("it offers no ") + interface + ", which SDL needs";
      }
    }
    if (trouble.empty()) trouble = BoundTrouble(display, registry, look, deadline);
  }
  wl_registry_destroy(registry);
  wl_log_set_handler_client(PassLineOn);
  return trouble;
}

}  // namespace graphics
