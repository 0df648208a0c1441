// Canvas device: the screen on the page's canvas, the page's keys and taps as key codes.
#include "graphics/devices/canvas/canvas.h"

#include <cstdint>
#include <vector>

#include "graphics/core/framebuffer.h"
#include "graphics/core/key_queue.h"
#include "graphics/devices/canvas/browser_keys.h"
#include "runtime/stop.h"

// The page side is canvas.js.
extern "C" {
void canvas_open();
void canvas_wait_for_key();  // suspends the program until a key waits
void canvas_show(const uint8_t* rgba, int width, int height);
int canvas_take_key(char* name, int size);  // 0 when none waits; 1, or 2 with Ctrl
void canvas_close();
}

namespace graphics {
namespace {

constexpr int KeyNameSize = 64;

class CanvasDevice : public Device {
 public:
  void Show(const Framebuffer& frame) override {
    frame.ToRgba(rgba_);
    canvas_show(rgba_.data(), frame.Width(), frame.Height());
  }

  bool KeyWaiting() override {
    return keys_.Waiting([this](bool may_sleep) { Gather(may_sleep); });
  }

  uint8_t ReadKey() override {
    return keys_.Read([this](bool may_sleep) { Gather(may_sleep); });
  }

  void Close() override {
    runtime::RemoveStopHook(canvas_close);
    canvas_close();
  }

 private:
  void Gather(bool may_sleep) {
    if (may_sleep) canvas_wait_for_key();
    char name[KeyNameSize];
    while (int taken = canvas_take_key(name, sizeof name)) {
      AddCodesOfKey(name, taken == 2, keys_.Codes());
    }
  }

  std::vector<uint8_t> rgba_;
  KeyQueue keys_;
};

}  // namespace

std::unique_ptr<Device> OpenCanvasDevice() {
  canvas_open();
  // Every stop gives the page its keys back.
  runtime::AddStopHook(canvas_close);
  return std::make_unique<CanvasDevice>();
}

}  // namespace graphics
