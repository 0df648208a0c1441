// A display server that misbehaves, until the process is ended: by default a socket that
// listens and accepts nothing; else an X server or Wayland compositor that gives its first
// connection one answer and every later one another (by default the same).
//
// usage: fake_display PLACE [ANSWER [LATER_ANSWER]]
// PLACE is a local socket's path, or tcp for a TCP port on 127.0.0.1 that the system
// chooses, or x11 for the socket of a local X display that no server has, its number from
// 44 up. Writes "listening", with " PORT" for tcp and " NUMBER" for x11, and a line end on
// standard output once the socket takes connections. The answers are named in Answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "tests/graphics/devices/window/fake_compositor.h"
#include "tests/graphics/devices/window/fake_x11_server.h"

namespace {

using fake_display::WaylandAnswer;
using fake_display::X11Answer;

struct Answer {
  const char* name;
  std::function<void(int)> serve;
};

Answer X11(const char* name, X11Answer answer) {
  return {name, [answer](int socket) { fake_display::ServeX11(socket, answer); }};
}
Answer Wayland(const char* name, WaylandAnswer answer) {
  return {name, [answer](int socket) { fake_display::ServeWayland(socket, answer); }};
}

const Answer Answers[] = {
    X11("x11", X11Answer::Valid),
    X11("truncated", X11Answer::Truncated),
    X11("one-byte", X11Answer::OneByte),
    X11("trickle", X11Answer::Trickle),
    X11("silent-after-setup", X11Answer::SilentAfterSetup),
    X11("garbage-after-setup", X11Answer::GarbageAfterSetup),
    X11("refusal", X11Answer::Refusal),
    Wayland("wayland", WaylandAnswer::Valid),
    Wayland("silent-after-round-trip", WaylandAnswer::SilentAfterRoundTrip),
    Wayland("protocol-error", WaylandAnswer::ProtocolError),
    Wayland("malformed", WaylandAnswer::Malformed),
    Wayland("oversized-string", WaylandAnswer::OversizedString),
    Wayland("hang-up-mid-message", WaylandAnswer::HangUpMidMessage),
};

const Answer* Named(const char* name) {
  for (const Answer& answer : Answers) {
    if (std::strcmp(answer.name, name) == 0) return &answer;
  }
  return nullptr;
}

int Fails() {
  std::perror("fake_display");
  return 1;
}

// Each connection answered in a thread of its own, the first with `first`, the rest with
// `later`.
[[noreturn]] void Serve(int listener, const Answer& first, const Answer& later) {
  for (bool is_first = true;; is_first = false) {
    int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) continue;
    std::thread([connection, &serve = is_first ? first.serve : later.serve] {
      serve(connection);
      close(connection);
    }).detach();
  }
}

// A socket of the family bound to the address, listening where asked; -1 where it is not.
int Bound(int family, const void* address, socklen_t length, bool listening) {
  int bound = socket(family, SOCK_STREAM, 0);
  if (bound < 0) return -1;
  if (bind(bound, static_cast<const sockaddr*>(address), length) != 0 ||
      (listening && listen(bound, 64) != 0)) {
    close(bound);
    return -1;
  }
  return bound;
}

// A local socket bound to the path, or to its abstract name (a zero byte before it).
int BoundLocal(const std::string& path, bool abstract, bool listening) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  size_t start = abstract ? 1 : 0;
  path.copy(address.sun_path + start, sizeof address.sun_path - start - 1);
  return Bound(AF_UNIX, &address,
               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size()),
               listening);
}

// The first display number from 44 up whose socket file and abstract name are both free.
// The abstract name is held first, and not listened on: X servers that choose a number
// themselves (-displayfd) skip one whose abstract name is taken, but would remove a socket
// file in their way, and they write no lock file; a client is refused there and goes on to
// the file, as where the server is in another network namespace. A file that is there was
// left behind by a server: that number is skipped.
int ListenAsX11Display(int& listener) {
  for (int number = 44; number < 1000; ++number) {
    std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    int abstract = BoundLocal(path, true, false);
    if (abstract < 0) continue;
    if ((listener = BoundLocal(path, false, true)) >= 0) return number;
    close(abstract);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const Answer* first = argc > 2 ? Named(argv[2]) : nullptr;
  const Answer* later = argc > 3 ? Named(argv[3]) : first;
  if (argc < 2 || argc > 4 || std::strlen(argv[1]) >= sizeof(sockaddr_un::sun_path) ||
      (argc > 2 && (first == nullptr || later == nullptr))) {
    std::fprintf(stderr, "usage: fake_display PATH|tcp|x11 [ANSWER [LATER_ANSWER]], the path "
                 "shorter than %zu bytes, the answers among:", sizeof(sockaddr_un::sun_path));
    for (const Answer& answer : Answers) std::fprintf(stderr, " %s", answer.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  int listener = -1;
  if (std::strcmp(argv[1], "tcp") == 0) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    listener = Bound(AF_INET, &address, length, true);
    if (listener < 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return Fails();
    }
    std::printf("listening %d\n", ntohs(address.sin_port));
  } else if (std::strcmp(argv[1], "x11") == 0) {
    int number = ListenAsX11Display(listener);
    if (number < 0) return Fails();
    std::printf("listening %d\n", number);
  } else {
    if ((listener = BoundLocal(argv[1], false, true)) < 0) return Fails();
    std::printf("listening\n");
  }
  std::fflush(stdout);
  if (first != nullptr) Serve(listener, *first, *later);
  for (;;) pause();
}
