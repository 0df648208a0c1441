// A device for tests: a chosen screen size, scripted key codes, the frames it was shown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/core/device.h"
#include "graphics/core/framebuffer.h"

namespace testing_support {

struct ScriptedDevice : graphics::Device {
  graphics::ScreenSize size;
  std::deque<uint8_t> keys;           // codes waiting now
  std::vector<uint8_t> key_per_show;  // one code arrives with each shown frame, in order
  int polls_before_key = 0;           // key tests that see nothing before `keys` is offered
  bool report_shows = false;          // writes "shown N" on standard error at each show
  int shown = 0;
  int polls = 0;
  bool closed = false;
  std::optional<graphics::Framebuffer> last_frame;

  graphics::ScreenSize Size() const override { return size; }

  void Show(const graphics::Framebuffer& frame) override {
    ++shown;
    last_frame = frame;
    if (report_shows) std::fprintf(stderr, "shown %d\n", shown);
    if (static_cast<size_t>(shown) <= key_per_show.size()) keys.push_back(key_per_show[shown - 1]);
  }

  bool KeyWaiting() override {
    ++polls;
    return polls > polls_before_key && !keys.empty();
  }

  uint8_t ReadKey() override {
    uint8_t code = keys.front();
    keys.pop_front();
    return code;
  }

  void Close() override { closed = true; }
};

}  // namespace testing_support

namespace testing_support {

// What the graphics start gets: a link to a device the test keeps after CloseGraph.
class DeviceLink : public graphics::Device {
 public:
  explicit DeviceLink(graphics::Device& target) : target_(target) {}
  graphics::ScreenSize Size() const override { return target_.Size(); }
  void Show(const graphics::Framebuffer& frame) override { target_.Show(frame); }
  bool KeyWaiting() override { return target_.KeyWaiting(); }
  uint8_t ReadKey() override { return target_.ReadKey(); }
  void Close() override { target_.Close(); }

 private:
  graphics::Device& target_;
};

}  // namespace testing_support
