// A first look at the display named, with a deadline, before SDL connects without one.
#include "graphics/devices/window/display_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace graphics {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* Silent = "it accepted the connection but does not answer";

int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for the socket to be ready for `events`; false when the deadline passed first.
bool Ready(int socket, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd wanted{socket, events, 0};
    int ready = poll(&wanted, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool Readable(int socket, Clock::time_point deadline) { return Ready(socket, POLLIN, deadline); }

// A local X server's socket as Xlib finds it: the abstract name first, then the file.
// -1 with errno set when neither takes the connection; EAGAIN while the server's queue of
// connections not yet accepted is full.
int ConnectLocalX11(int number) {
  std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (bool abstract : {true, false}) {
    int local = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (local < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    size_t start = abstract ? 1 : 0;  // an abstract name begins with a zero byte
    path.copy(address.sun_path + start, sizeof address.sun_path - start - 1);
    auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size());
    if (connect(local, reinterpret_cast<sockaddr*>(&address), length) == 0) return local;
    int error = errno;
    close(local);
    errno = error;
    if (error == EAGAIN) return -1;
  }
  return -1;
}

// A name lookup handed to the C library's own thread, with all it reads and writes, so that
// one not done by the deadline can be left to that thread.
struct Lookup {
  std::string host, port;
  addrinfo hints{};
  gaicb request{};
};

// Waits for the lookup until the deadline; false where it is not done by then, in which
// case the lookup is cancelled or, still under way, left to finish by itself.
bool LookedUp(Lookup* lookup, Clock::time_point deadline) {
  gaicb* requests[] = {&lookup->request};
  for (;;) {
    int left = MillisecondsLeft(deadline);
    timespec wait{left / 1000, left % 1000 * 1000000L};
    int waited = gai_suspend(requests, 1, &wait);
    if (waited == 0 || waited == EAI_ALLDONE) return true;
    if (waited != EAI_INTR || left == 0) break;
  }
  int cancel = gai_cancel(&lookup->request);
  if (cancel == EAI_ALLDONE) return true;
  if (cancel == EAI_CANCELED) delete lookup;
  return false;
}

// Connects to one of the addresses within the deadline; -1 where none takes it.
int ConnectToOne(const addrinfo* found, Clock::time_point deadline) {
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    int remote = socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (remote < 0) continue;
    bool connected = connect(remote, address->ai_addr, address->ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS && Ready(remote, POLLOUT, deadline)) {
      int error = 0;
      socklen_t length = sizeof error;
      connected = getsockopt(remote, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (connected) return remote;
    close(remote);
  }
  return -1;
}

// A remote X server's TCP port, looked up and connected within the deadline: a name server
// or a host that does not answer is given up on. -1 where no address takes the connection,
// with `timed_out` set where the deadline passed first.
int ConnectRemoteX11(const char* host, int number, Clock::time_point deadline, bool& timed_out) {
  auto* lookup = new Lookup{host, std::to_string(6000 + number)};
  lookup->hints.ai_socktype = SOCK_STREAM;
  lookup->request.ar_name = lookup->host.c_str();
  lookup->request.ar_service = lookup->port.c_str();
  lookup->request.ar_request = &lookup->hints;
  gaicb* requests[] = {&lookup->request};
  if (getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
    delete lookup;
    return -1;
  }
  if (!LookedUp(lookup, deadline)) {
    timed_out = true;
    return -1;
  }
  addrinfo* found = gai_error(&lookup->request) == 0 ? lookup->request.ar_result : nullptr;
  int remote = ConnectToOne(found, deadline);
  timed_out = remote < 0 && MillisecondsLeft(deadline) == 0;
  if (found != nullptr) freeaddrinfo(found);
  delete lookup;
  return remote;
}

struct WaylandLook {
  bool seat = false;
  bool done = false;
};

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    static_cast<WaylandLook*>(data)->seat = true;
  }
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

void OnDone(void* data, wl_callback*, uint32_t) { static_cast<WaylandLook*>(data)->done = true; }

constexpr wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemoved};
constexpr wl_callback_listener DoneListener{OnDone};

// Reads and dispatches the display's events until the look is done; false when the
// deadline passed first or the connection failed.
bool RoundTrip(wl_display* display, const WaylandLook& look, Clock::time_point deadline) {
  while (!look.done) {
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    if (!Readable(wl_display_get_fd(display), deadline)) {
      wl_display_cancel_read(display);
      return false;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

DisplayProbe::DisplayProbe(bool x11, std::chrono::milliseconds patience) {
  Clock::time_point deadline = Clock::now() + patience;
  if (x11) {
    LookAtX11(deadline);
  } else {
    LookAtWayland(deadline);
  }
}

DisplayProbe::~DisplayProbe() {
  if (x11_socket_ >= 0) close(x11_socket_);
  if (wayland_ != nullptr) wl_display_disconnect(wayland_);
}

void DisplayProbe::LookAtX11(Clock::time_point deadline) {
  char* host = nullptr;
  int number = 0, screen = 0;
  if (xcb_parse_display(nullptr, &host, &number, &screen) == 0) return;
  if (*host == '\0' || std::strcmp(host, "unix") == 0) {
    while ((x11_socket_ = ConnectLocalX11(number)) < 0 && errno == EAGAIN) {
      if (MillisecondsLeft(deadline) == 0) {
        refusal_ = Silent;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } else {
    bool timed_out = false;
    x11_socket_ = ConnectRemoteX11(host, number, deadline, timed_out);
    if (timed_out) refusal_ = "it did not take the connection in time";
  }
  std::free(host);
  if (x11_socket_ < 0) return;
  // The connection setup, least significant byte first, protocol 11.0, no authorization:
  // any answer, even a refusal, shows that the server reads.
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (send(x11_socket_, setup, sizeof setup, MSG_NOSIGNAL) != sizeof setup) return;
  if (!Readable(x11_socket_, deadline)) refusal_ = Silent;
}

void DisplayProbe::LookAtWayland(Clock::time_point deadline) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (std::getenv("WAYLAND_SOCKET") == nullptr && (name == nullptr || name[0] != '/') &&
      (folder == nullptr || folder[0] != '/')) {
    refusal_ = "XDG_RUNTIME_DIR, the folder of its socket, is unset or not an absolute path";
    return;
  }
  wayland_ = wl_display_connect(nullptr);
  if (wayland_ == nullptr) return;
  WaylandLook look;
  wl_registry* registry = wl_display_get_registry(wayland_);
  wl_registry_add_listener(registry, &RegistryListener, &look);
  wl_callback* done = wl_display_sync(wayland_);
  wl_callback_add_listener(done, &DoneListener, &look);
  bool answered = RoundTrip(wayland_, look, deadline);
  wl_callback_destroy(done);
  wl_registry_destroy(registry);
  if (!answered && wl_display_get_error(wayland_) == 0) {
    refusal_ = Silent;
  } else if (answered && !look.seat) {
    refusal_ = "it offers no seat (no keyboard), which SDL needs";
  }
}

}  // namespace graphics
