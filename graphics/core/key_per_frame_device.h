// A device that answers every shown frame with one key, Enter, and shows nothing itself.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "graphics/core/device.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/pc_keys.h"

namespace graphics {

// A run on it goes through its frames untouched: the key waits from the frame's show until
// it is read, and no key waits before the first show. What becomes of a frame is the
// keeper's, where one is given, or a device's built on this one.
class KeyPerFrameDevice : public Device {
 public:
  using Keeper = std::function<void(const Framebuffer& frame)>;

  explicit KeyPerFrameDevice(Keeper keep = {}) : keep_(std::move(keep)) {}

  void Show(const Framebuffer& frame) override {
    if (keep_) keep_(frame);
    key_waiting_ = true;
  }
  bool KeyWaiting() override { return key_waiting_; }
  uint8_t ReadKey() override {
    key_waiting_ = false;
    return pc_keys::Enter;
  }
  void Close() override {}

 private:
  Keeper keep_;
  bool key_waiting_ = false;
};

}  // namespace graphics
