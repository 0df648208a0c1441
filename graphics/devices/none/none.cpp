// The device of a run without a screen: it draws nowhere and never has a key.
#include "graphics/devices/none/none.h"

#include <poll.h>

namespace graphics {
namespace {

class NoDevice : public Device {
 public:
  ScreenSize Size() const override { return {0, 0}; }
  void Show(const Framebuffer&) override {}
  bool KeyWaiting() override {
    poll(nullptr, 0, IdleWaitMs);
    return false;
  }
  uint8_t ReadKey() override {
    while (!KeyWaiting()) {
    }
    return 0;
  }
  void Close() override {}
};

}  // namespace

std::unique_ptr<Device> OpenNoDevice() { return std::make_unique<NoDevice>(); }

}  // namespace graphics
