// The drawing operations the programs call, over a framebuffer and a device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "graphics/core/device.h"
#include "graphics/core/framebuffer.h"

namespace graphics {

using DeviceOpener = std::function<std::unique_ptr<Device>()>;

// After a successful InitGraph: drawing colour 15, solid one-pixel lines that replace the
// pixels under them, the whole screen as the viewport with clipping on, the default
// palette, and a screen of colour 0. Before it, and after CloseGraph, GetMaxX and GetMaxY
// are 0 and every drawing operation stops the program with the graphics error line.
class Graph {
 public:
  // Until the start, and after the close, the device is the one without a screen.
  explicit Graph(DeviceOpener open_device);

  // Opens the device; where it has no screen, graphics stay off. Selector 0 (detect) is the only
  // one there is: the device is chosen by the graphics layer, and it loads no driver
  // files, so the mode variable and the driver path are not used.
  void InitGraph(int16_t& driver, int16_t& mode, std::string_view driver_path);
  int16_t GetMaxX() const;
  int16_t GetMaxY() const;
  // Every pattern fills solid; the colour is used modulo 16.
  void SetFillStyle(uint16_t pattern, uint16_t colour);
  // Fills the rectangle, edges included, with the fill colour; no outline.
  void Bar(int16_t left, int16_t top, int16_t right, int16_t bottom);
  // A Bar outlined in the drawing colour, with a right side `depth` pixels deep that rises
  // three quarters of its depth, and a top when `top_flag` is set; both in outline only.
  void Bar3D(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t depth,
             bool top_flag);
  // Four lines in the drawing colour.
  void Rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void CloseGraph();

  // For the screen and keyboard facility.
  Device& ActiveDevice() const { return *device_; }
  // Clears the screen to colour 0 while graphics run.
  void Clear();
  // Shows the frame on the device when drawing changed it since it was last shown.
  void ShowChanges();
  // The pixels, or nullptr while graphics are off.
  const Framebuffer* Frame() const { return frame_ ? &*frame_ : nullptr; }

 private:
  void RequireStarted() const;
  Framebuffer& Draw();

  DeviceOpener open_device_;
  std::unique_ptr<Device> device_;
  std::optional<Framebuffer> frame_;
  uint8_t drawing_colour_ = 0;
  uint8_t fill_colour_ = 0;
  bool changed_ = false;
};

// The line that ends a program which draws before graphics started, exit code 1.
[[noreturn]] void GraphicsNotStarted();

}  // namespace graphics
