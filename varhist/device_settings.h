// What varhist wants of its devices, from its environment entries and its own file.
#pragma once

#include "graphics/device_choice.h"

namespace varhist {

// VARHIST_DEVICE chooses the device (none, image, window, terminal, auto; auto when unset
// or empty), VARHIST_IMAGE_DIR the image folder (the current one when unset or empty),
// VARHIST_TERMINAL the terminal's drawing (symbols, sixel, kitty; guessed when unset or
// empty). An unknown value is reported on standard error with the accepted ones, and
// counts as none for the device and as unset for the drawing. The charts are written as
// chart-N.png; the window is titled "varhist"; the device modules are looked for in the
// program's module folder, found from the program's own file, never from the environment
// or the current folder, so that a build tree, an installed prefix and a package all work.
graphics::DeviceSettings DeviceSettingsFromEnvironment();

}  // namespace varhist
