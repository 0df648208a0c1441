// What a screen device offers the graphics layer: show the frame, keys, close.
#pragma once

#include <cstdint>

namespace graphics {

class Framebuffer;

// How long a key test may sleep on a device's event source when nothing waits, so that a
// program polling for a key in a loop does not spin a core, yet a key is seen at once.
inline constexpr int IdleWaitMs = 50;

// The pixels of the screen the graphics start makes for a device; an empty one means the
// device has no screen, and the start fails.
struct ScreenSize {
  int width = 640;
  int height = 480;
  bool Empty() const { return width <= 0 || height <= 0; }
};

class Device {
 public:
  virtual ~Device() = default;
  // The screen size the device wants; 640 x 480 unless it says otherwise.
  virtual ScreenSize Size() const { return {}; }
  // Shows the frame. Called when the program begins to wait for a key after drawing.
  virtual void Show(const Framebuffer& frame) = 0;
  // True while a key code waits. May block for IdleWaitMs on the device's event source.
  virtual bool KeyWaiting() = 0;
  // Takes one key code, waiting for one if none waits; a two-code key gives 0, then its
  // scan code.
  virtual uint8_t ReadKey() = 0;
  // Gives the screen and the terminal back as they were; called once, at the end.
  virtual void Close() = 0;
};

}  // namespace graphics
