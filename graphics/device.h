// What a screen device offers the graphics layer: show the frame, keys, close.
#pragma once

#include <cstdint>

namespace graphics {

class Framebuffer;

class Device {
 public:
  virtual ~Device() = default;
  // Shows the frame. Called when the program begins to wait for a key after drawing.
  virtual void Show(const Framebuffer& frame) = 0;
  // True while a key code waits. May block briefly on the device's event source, so that
  // a program polling it in a loop does not spin a core.
  virtual bool KeyWaiting() = 0;
  // Takes one waiting key code; a two-code key gives 0, then its scan code.
  virtual uint8_t ReadKey() = 0;
  // Gives the screen and the terminal back as they were; called once, at the end.
  virtual void Close() = 0;
};

}  // namespace graphics
