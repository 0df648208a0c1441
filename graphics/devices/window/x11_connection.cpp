// Connecting to an X display within a deadline: a local one by its socket's abstract name
// or file, a remote one over TCP with its name looked up meanwhile.
#include "graphics/devices/window/x11_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "graphics/devices/window/name_lookup.h"

namespace graphics {
namespace {

// Display N of a remote server listens on this TCP port plus N.
constexpr int X11TcpPortBase = 6000;
// How long to wait before connecting again to a local server whose queue of connections
// not yet accepted is full.
constexpr std::chrono::milliseconds LocalRetry(50);

constexpr const char* LateConnection = "it did not take the connection in time";

// A local X server's socket as Xlib finds it: the abstract name first, then the file.
// -1 with errno set when neither takes the connection; EAGAIN while the server's queue of
// connections not yet accepted is full.
int ConnectLocal(int number) {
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

// Connects to one of the addresses within the deadline; -1 where none takes it.
int ConnectToOne(const addrinfo* found, ProbeClock::time_point deadline) {
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    int remote = socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (remote < 0) continue;
    bool connected = connect(remote, address->ai_addr, address->ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS && SocketReady(remote, POLLOUT, deadline)) {
      int error = 0;
      socklen_t length = sizeof error;
      connected = getsockopt(remote, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (connected) return remote;
    close(remote);
  }
  return -1;
}

// A name server or a host that does not answer is given up on at the deadline.
X11Connection ConnectRemote(const char* host, int number, ProbeClock::time_point deadline) {
  NameLookup lookup =
      LookUpName(host, std::to_string(X11TcpPortBase + number).c_str(), deadline);
  if (lookup.late) return {-1, LateConnection};
  X11Connection connection{ConnectToOne(lookup.found, deadline)};
  if (connection.socket < 0 && MillisecondsLeft(deadline) == 0) connection.trouble = LateConnection;
  if (lookup.found != nullptr) freeaddrinfo(lookup.found);
  return connection;
}

}  // namespace

X11Connection ConnectX11(const char* host, int number, ProbeClock::time_point deadline) {
  if (*host != '\0' && std::strcmp(host, "unix") != 0) return ConnectRemote(host, number, deadline);
  X11Connection connection;
  while ((connection.socket = ConnectLocal(number)) < 0 && errno == EAGAIN) {
    if (MillisecondsLeft(deadline) == 0) {
      connection.trouble = SilentDisplay;
      break;
    }
    std::this_thread::sleep_for(LocalRetry);
  }
  return connection;
}

}  // namespace graphics
