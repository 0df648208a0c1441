// The seams of varhist in a web page: the page's canvas and keys, the page's clock.
#include "graphics/devices/canvas/canvas.h"
#include "runtime/web/page_clock.h"
#include "varhist/platform_seams.h"

namespace varhist {

graphics::DeviceOpener PlatformDevice() { return graphics::OpenCanvasDevice; }

runtime::Clock& PlatformClock() {
  static runtime::PageClock clock;
  return clock;
}

}  // namespace varhist
