// A fake Wayland compositor's answers on one connection: a valid one and the ways a
// compositor misbehaves.
#include "tests/graphics/devices/window/fake_compositor.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/graphics/devices/window/fake_connection.h"

namespace fake_display {
namespace {

constexpr uint32_t DisplayObject = 1;
// Requests of wl_display and wl_registry, events of wl_display, wl_registry and wl_callback.
constexpr uint16_t SyncRequest = 0, GetRegistryRequest = 1, BindRequest = 0;
constexpr uint16_t ErrorEvent = 0, DeleteIdEvent = 1, GlobalEvent = 0, DoneEvent = 0;
// The globals' names, and the first events of those bound that have any: the seat's
// capabilities (a pointer and a keyboard) and shared memory's pixel formats.
enum : uint32_t { Compositor = 1, Shm, Seat, Subcompositor, Shell };
constexpr uint16_t CapabilitiesEvent = 0, FormatEvent = 0;
constexpr uint32_t PointerAndKeyboard = 3, Argb8888 = 0, Xrgb8888 = 1;

// A message in the wire format: object, size and opcode, then the arguments.
class Message {
 public:
  Message(uint32_t object, uint16_t opcode) : object_(object), opcode_(opcode) {}
  Message& Word(uint32_t value) {
    words_.push_back(value);
    return *this;
  }
  // A string of `length` bytes as its length word says, `text` and zeros after it.
  Message& String(const std::string& text, uint32_t length) {
    Word(length);
    std::string padded = text + std::string((4 - text.size() % 4) % 4, '\0');
    for (size_t i = 0; i < padded.size(); i += 4) {
      uint32_t word;
      std::memcpy(&word, padded.data() + i, 4);
      Word(word);
    }
    return *this;
  }
  Message& String(const std::string& text) {
    return String(text + '\0', static_cast<uint32_t>(text.size() + 1));
  }
  std::string Bytes() const {
    auto size = static_cast<uint32_t>(8 + 4 * words_.size());
    std::vector<uint32_t> all = {object_, size << 16 | opcode_};
    all.insert(all.end(), words_.begin(), words_.end());
    return std::string(reinterpret_cast<const char*>(all.data()), 4 * all.size());
  }

 private:
  uint32_t object_;
  uint16_t opcode_;
  std::vector<uint32_t> words_;
};

struct Request {
  uint32_t object;
  uint16_t opcode;
  std::vector<uint32_t> arguments;
};

bool ReceiveRequest(int socket, Request& request) {
  uint32_t header[2];
  if (!Receive(socket, header, sizeof header)) return false;
  request.object = header[0];
  request.opcode = static_cast<uint16_t>(header[1] & 0xFFFF);
  request.arguments.assign((header[1] >> 16) / 4 - 2, 0);
  return Receive(socket, request.arguments.data(), 4 * request.arguments.size());
}

std::string Globals(uint32_t registry, WaylandAnswer answer) {
  auto global = [registry](uint32_t name) { return Message(registry, GlobalEvent).Word(name); };
  std::string compositor = global(Compositor).String("wl_compositor").Word(4).Bytes();
  if (answer == WaylandAnswer::Malformed) {
    compositor = global(Compositor).String("wl_compositor!!!", 16).Word(4).Bytes();
  } else if (answer == WaylandAnswer::OversizedString) {
    compositor = global(Compositor).String("wl_compositor", 1 << 20).Word(4).Bytes();
  }
  return compositor + global(Shm).String("wl_shm").Word(1).Bytes() +
         global(Seat).String("wl_seat").Word(5).Bytes() +
         global(Subcompositor).String("wl_subcompositor").Word(1).Bytes() +
         global(Shell).String("xdg_wm_base").Word(1).Bytes();
}

// What a bound global tells first, where it tells anything.
std::string Bound(uint32_t name, uint32_t object) {
  if (name == Seat) return Message(object, CapabilitiesEvent).Word(PointerAndKeyboard).Bytes();
  if (name == Shm) {
    return Message(object, FormatEvent).Word(Argb8888).Bytes() +
           Message(object, FormatEvent).Word(Xrgb8888).Bytes();
  }
  return {};
}

std::string Done(uint32_t callback) {
  return Message(callback, DoneEvent).Word(1).Bytes() +
         Message(DisplayObject, DeleteIdEvent).Word(callback).Bytes();
}

}  // namespace

void ServeWayland(int socket, WaylandAnswer answer) {
  int syncs = 0;
  uint32_t registry = 0;
  Request request;
  while (ReceiveRequest(socket, request)) {
    if (request.arguments.empty()) continue;
    std::string reply;
    if (request.object == registry && request.opcode == BindRequest) {
      reply = Bound(request.arguments.front(), request.arguments.back());
    } else if (request.object != DisplayObject) {
      continue;
    } else if (request.opcode == GetRegistryRequest) {
      registry = request.arguments[0];
      reply = Globals(registry, answer);
    } else if (request.opcode == SyncRequest) {
      ++syncs;
      reply = Done(request.arguments[0]);
      if (answer == WaylandAnswer::ProtocolError) {
        reply = Message(DisplayObject, ErrorEvent).Word(DisplayObject).Word(1).String(WaylandErrorMessage).Bytes();
      } else if (answer == WaylandAnswer::HangUpMidMessage) {
        Send(socket, reply.substr(0, 6));
        return;
      } else if (answer == WaylandAnswer::SilentAfterRoundTrip && syncs > 1) {
        WaitForHangUp(socket);
        return;
      }
    }
    if (!Send(socket, reply)) return;
  }
}

}  // namespace fake_display
