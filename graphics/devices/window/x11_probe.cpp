// A first look at an X server: its answer to the connection setup and to one request, each
// read whole within a deadline.
#include "graphics/devices/window/x11_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "runtime/printable.h"

namespace graphics {
namespace {

// The connection setup asks for least significant bytes first and protocol 11.0.
constexpr char LeastSignificantFirst = 'l';
constexpr uint16_t MajorVersion = 11;
// The setup's answer: a header whose status says which, then its length in 4-byte units.
constexpr size_t SetupHeaderSize = 8;
constexpr uint8_t SetupFailed = 0, SetupSuccess = 1, SetupAuthenticate = 2;
// The one request: GetInputFocus, one 4-byte unit long, whose reply is 32 bytes, no more.
constexpr uint8_t GetInputFocus = 43;
constexpr size_t ReplySize = 32;
constexpr uint8_t ReplyCode = 1;

constexpr const char* Unfinished = "it began to answer but did not finish in time";
constexpr const char* NoReply = "it answered the connection but not its first request";
constexpr const char* NotX11 = "its answer is not in the X protocol";

void Put16(std::string& to, size_t value) {
  to += static_cast<char>(value & 0xFF);
  to += static_cast<char>(value >> 8 & 0xFF);
}

unsigned Get16(const std::string& from, size_t at) {
  return static_cast<uint8_t>(from[at]) | static_cast<uint8_t>(from[at + 1]) << 8;
}

std::string Padded(const std::string& bytes) {
  return bytes + std::string((4 - bytes.size() % 4) % 4, '\0');
}

std::string SetupRequest(const X11Authorization& authorization) {
  std::string request{LeastSignificantFirst, 0};
  Put16(request, MajorVersion);
  Put16(request, 0);
  Put16(request, authorization.name.size());
  Put16(request, authorization.data.size());
  Put16(request, 0);
  return request + Padded(authorization.name) + Padded(authorization.data);
}

bool SendAll(int socket, const std::string& bytes, ProbeClock::time_point deadline) {
  for (size_t sent = 0; sent < bytes.size();) {
    ssize_t done = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (done > 0) {
      sent += static_cast<size_t>(done);
    } else if (done < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else if (!SocketReady(socket, POLLOUT, deadline)) {
      return false;
    }
  }
  return true;
}

// Reads `size` more bytes onto `into` by the deadline; the reason where they do not come.
// `silent` is the reason where nothing at all came.
const char* ReadMore(int socket, std::string& into, size_t size, ProbeClock::time_point deadline,
                     const char* silent) {
  size_t start = into.size();
  into.resize(start + size);
  for (size_t got = 0; got < size;) {
    ssize_t done = read(socket, into.data() + start + got, size - got);
    if (done > 0) {
      got += static_cast<size_t>(done);
    } else if (done == 0 || (errno != EAGAIN && errno != EINTR)) {
      return X11HungUp;
    } else if (!SocketReady(socket, POLLIN, deadline)) {
      return got == 0 && silent != nullptr ? silent : Unfinished;
    }
  }
  return nullptr;
}

// A refusal's reason as the server gives it, without the line end it ends with.
std::string RefusalReason(std::string reason) {
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\0')) reason.pop_back();
  return X11Refused + runtime::Printable(reason);
}

}  // namespace

std::string X11Trouble(int socket, const X11Authorization& authorization,
                       ProbeClock::time_point deadline) {
  if (!SendAll(socket, SetupRequest(authorization), deadline)) return X11HungUp;
  std::string answer;
  if (const char* trouble = ReadMore(socket, answer, SetupHeaderSize, deadline, SilentDisplay)) {
    return trouble;
  }
  size_t length = 4 * Get16(answer, 6);
  if (const char* trouble = ReadMore(socket, answer, length, deadline, nullptr)) return trouble;
  auto status = static_cast<uint8_t>(answer[0]);
  if (status == SetupFailed || status == SetupAuthenticate) {
    if (!SendsAsItIs(authorization)) return {};
    // A failure's reason is as long as its second byte says; authentication's fills the rest.
    size_t reason_length = status == SetupFailed ? static_cast<uint8_t>(answer[1]) : length;
    if (reason_length > length) return NotX11;
    return RefusalReason(answer.substr(SetupHeaderSize, reason_length));
  }
  if (status != SetupSuccess || Get16(answer, 2) != MajorVersion) return NotX11;
  if (!SendAll(socket, std::string{static_cast<char>(GetInputFocus), 0, 1, 0}, deadline)) {
    return X11HungUp;
  }
  std::string reply;
  if (const char* trouble = ReadMore(socket, reply, ReplySize, deadline, NoReply)) return trouble;
  // The reply to the connection's first request, with no more after its 32 bytes.
  bool first_reply = reply[0] == ReplyCode && Get16(reply, 2) == 1 && Get16(reply, 4) == 0 &&
                     Get16(reply, 6) == 0;
  return first_reply ? std::string() : NotX11;
}

}  // namespace graphics
