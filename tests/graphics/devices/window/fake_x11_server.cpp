// A fake X server's answers on one connection: a valid one and the ways a server misbehaves.
#include "tests/graphics/devices/window/fake_x11_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/graphics/devices/window/fake_connection.h"

namespace fake_display {
namespace {

// The byte order a client asks for in its setup request, which the server's numbers then
// take: the probe asks for the least significant byte first, Xlib for the processor's own.
enum class Order { LeastFirst, MostFirst };

void Put16(std::string& to, Order order, unsigned value) {
  const char low = static_cast<char>(value & 0xFF), high = static_cast<char>(value >> 8 & 0xFF);
  to += order == Order::MostFirst ? high : low;
  to += order == Order::MostFirst ? low : high;
}
void Put32(std::string& to, Order order, uint32_t value) {
  Put16(to, order, order == Order::MostFirst ? value >> 16 : value & 0xFFFF);
  Put16(to, order, order == Order::MostFirst ? value & 0xFFFF : value >> 16);
}
unsigned Get16(const unsigned char* from, Order order) {
  return order == Order::MostFirst ? from[0] << 8 | from[1] : from[0] | from[1] << 8;
}

// A setup reply's header: status, a byte of its own, protocol 11.0, the length of what follows.
std::string SetupHeader(Order order, int status, int byte, const std::string& rest) {
  std::string header;
  header += static_cast<char>(status);
  header += static_cast<char>(byte);
  Put16(header, order, 11);
  Put16(header, order, 0);
  Put16(header, order, static_cast<unsigned>(rest.size() / 4));
  return header + rest;
}

// A server with one 640 x 480 screen of 24 bits, one TrueColor visual.
std::string AcceptingSetup(Order order) {
  std::string rest;
  Put32(rest, order, 1);            // release
  Put32(rest, order, 0x00200000);   // resource id base
  Put32(rest, order, 0x001FFFFF);   // resource id mask
  Put32(rest, order, 0);            // motion buffer
  Put16(rest, order, 4);            // vendor's length
  Put16(rest, order, 0xFFFF);       // largest request
  rest += '\1';                     // screens
  rest += '\1';                     // pixmap formats
  rest += std::string{0, 0, 32, 32, 8, static_cast<char>(255), 0, 0, 0, 0};
  rest += "fake";
  rest += std::string{24, 32, 32, 0, 0, 0, 0, 0};  // depth 24, 32 bits a pixel
  Put32(rest, order, 0x100);        // root window
  Put32(rest, order, 0x20);         // colormap
  Put32(rest, order, 0xFFFFFF);     // white
  Put32(rest, order, 0);            // black
  Put32(rest, order, 0);            // input masks
  Put16(rest, order, 640);
  Put16(rest, order, 480);
  Put16(rest, order, 170);
  Put16(rest, order, 127);
  Put16(rest, order, 1);
  Put16(rest, order, 1);
  Put32(rest, order, 0x21);         // root visual
  rest += std::string{0, 0, 24, 1};  // backing stores, save unders, depth, depths
  rest += std::string{24, 0};       // depth 24
  Put16(rest, order, 1);            // visuals
  rest += std::string(4, '\0');
  Put32(rest, order, 0x21);
  rest += std::string{4, 8};        // TrueColor, 8 bits
  Put16(rest, order, 256);          // entries
  Put32(rest, order, 0xFF0000);
  Put32(rest, order, 0x00FF00);
  Put32(rest, order, 0x0000FF);
  Put32(rest, order, 0);
  return SetupHeader(order, 1, 0, rest);
}

std::string RefusingSetup(Order order) {
  std::string reason = std::string(X11RefusalReason) + "\n";
  std::string rest = reason + std::string((4 - reason.size() % 4) % 4, '\0');
  return SetupHeader(order, 0, static_cast<int>(reason.size()), rest);
}

// The client's setup request, its authorization skipped; false where it does not come whole.
bool ReceiveSetup(int socket, Order& order) {
  unsigned char header[12];
  if (!Receive(socket, header, sizeof header)) return false;
  order = header[0] == 'B' ? Order::MostFirst : Order::LeastFirst;
  auto padded = [](unsigned n) { return (n + 3) / 4 * 4; };
  std::string skipped(padded(Get16(&header[6], order)) + padded(Get16(&header[8], order)), 0);
  return Receive(socket, skipped.data(), skipped.size());
}

// Answers each GetInputFocus with its reply; other requests pass without one.
void AnswerRequests(int socket, Order order) {
  for (uint16_t sequence = 1;; ++sequence) {
    unsigned char header[4];
    if (!Receive(socket, header, sizeof header)) return;
    std::string rest(Get16(&header[2], order) * 4u - 4u, '\0');
    if (!Receive(socket, rest.data(), rest.size())) return;
    if (header[0] != 43) continue;
    std::string reply{1, 0};
    Put16(reply, order, sequence);
    reply += std::string(28, '\0');
    if (!Send(socket, reply)) return;
  }
}

// One byte a second, until the client hangs up (poll's wait ends early then).
void Trickle(int socket, const std::string& bytes) {
  for (char byte : bytes) {
    if (!Send(socket, std::string(1, byte))) return;
    pollfd hang_up{socket, POLLIN, 0};
    if (poll(&hang_up, 1, 1000) != 0) return;
  }
  WaitForHangUp(socket);
}

}  // namespace

void ServeX11(int socket, X11Answer answer) {
  Order order;
  if (!ReceiveSetup(socket, order)) return;
  std::string setup =
      answer == X11Answer::Refusal ? RefusingSetup(order) : AcceptingSetup(order);
  switch (answer) {
    case X11Answer::Valid:
      if (Send(socket, setup)) AnswerRequests(socket, order);
      return;
    case X11Answer::Truncated:
      Send(socket, setup.substr(0, setup.size() / 2));
      return;
    case X11Answer::OneByte:
      if (Send(socket, setup.substr(0, 1))) WaitForHangUp(socket);
      return;
    case X11Answer::Trickle:
      Trickle(socket, setup);
      return;
    case X11Answer::SilentAfterSetup:
      if (Send(socket, setup)) WaitForHangUp(socket);
      return;
    case X11Answer::Refusal:  // and the connection closed, as a server does
      Send(socket, setup);
      return;
    case X11Answer::GarbageAfterSetup:
      if (Send(socket, setup + std::string(64, '\xEE'))) WaitForHangUp(socket);
      return;
  }
}

}  // namespace fake_display
