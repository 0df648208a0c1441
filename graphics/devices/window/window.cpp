// Window device: an SDL window that shows the screen scaled, and its key presses.
#include "graphics/devices/window/window.h"

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <SDL.h>
#include <X11/Xlib.h>

#include "graphics/core/framebuffer.h"
#include "graphics/core/key_queue.h"
#include "graphics/core/palette.h"
#include "graphics/devices/window/display_probe.h"
#include "graphics/devices/window/start_watch.h"
#include "graphics/devices/window/window_keys.h"
#include "graphics/devices/window/window_loss.h"
#include "graphics/devices/window/window_placement.h"
#include "runtime/address_room.h"
#include "runtime/complaint.h"
#include "runtime/exit_codes.h"
#include "runtime/float_faults.h"
#include "runtime/no_memory.h"
#include "runtime/stop.h"

namespace graphics {
namespace {

// A display server under load may close a fresh connection before it answers: the display
// is tried again for about two seconds before the window gives up. A server that takes the
// connection and stays silent gets as long for its first answer.
constexpr int OpenAttempts = 8;
constexpr int OpenRetryMs = 250;
constexpr std::chrono::milliseconds Patience(OpenAttempts * OpenRetryMs);
// The whole start, the probe's patience included, where a display that answered the probe
// stops answering inside SDL.
constexpr std::chrono::milliseconds StartPatience = Patience + std::chrono::seconds(3);
// The address space the window's start takes beyond what the module took to load: about
// 3.7 MB under X11 (SDL, Xlib's extensions, the first frame), with room to spare.
constexpr size_t StartRoom = 6u << 20;
// The fewest bits per pixel that show the 16 colours as they are.
constexpr int LeastDepth = 15;

class WindowDevice : public Device {
 public:
  WindowDevice(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
      : window_(window), renderer_(renderer), texture_(texture) {}

  void Show(const Framebuffer& frame) override {
    runtime::FloatTrapsOff traps_off;
    int width, height;
    SDL_QueryTexture(texture_, nullptr, nullptr, &width, &height);
    if (width != frame.Width() || height != frame.Height()) {
      SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   frame.Width(), frame.Height());
    }
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < frame.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < frame.Width(); ++x) {
          Rgb colour = RgbOf(frame.At(x, y));
          row[x] = 0xFF000000u | colour.red << 16 | colour.green << 8 | colour.blue;
        }
      }
      SDL_UnlockTexture(texture_);
    }
    Paint();
  }

  bool KeyWaiting() override {
    return keys_.Waiting([this](bool may_sleep) { GatherEvents(may_sleep); });
  }

  uint8_t ReadKey() override {
    return keys_.Read([this](bool may_sleep) { GatherEvents(may_sleep); });
  }

  void Close() override {
    runtime::FloatTrapsOff traps_off;
    WindowClosing();
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    WindowClosed();
    // No SDL_Quit: it puts Xlib's own error handler back before it closes the display, and
    // an error still on its way would then end the program with Xlib's exit(1). The
    // connection closes with the process, which ends right after.
  }

 private:
  // Takes the window's events; sleeps on them for a while when allowed to.
  void GatherEvents(bool may_sleep) {
    runtime::FloatTrapsOff traps_off;
    SDL_Event event;
    bool got = may_sleep ? SDL_WaitEventTimeout(&event, IdleWaitMs) != 0
                         : SDL_PollEvent(&event) != 0;
    while (got) {
      Handle(event);
      got = SDL_PollEvent(&event) != 0;
    }
  }

  void Paint() {
    ScreenSize frame, window;
    SDL_QueryTexture(texture_, nullptr, nullptr, &frame.width, &frame.height);
    SDL_GetRendererOutputSize(renderer_, &window.width, &window.height);
    SDL_Rect place = FramePlace(frame, window);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &place);
    SDL_RenderPresent(renderer_);
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        if (WaylandDisplayLost(window_)) runtime::Complain("the display went away");
        runtime::Stop(runtime::BreakExitCode);
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) runtime::Stop(runtime::BreakExitCode);
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Paint();
        }
        break;
      case SDL_KEYDOWN:
        AppendKeyCodes(event.key.keysym, keys_.Codes());
        break;
      case SDL_TEXTINPUT:
        AppendTextCodes(event.text.text, keys_.Codes());
        break;
      default:
        break;
    }
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  KeyQueue keys_;
};

// A complaint about the display named, with why it cannot be opened.
std::string DisplayFault(bool x11, const std::string& why) {
  const char* name = std::getenv(x11 ? "DISPLAY" : "WAYLAND_DISPLAY");
  return "the display \"" + runtime::Printable(name != nullptr ? name : "") +
         "\" cannot be opened: " + why;
}

bool NotStarted(bool x11, const std::string& why) {
  runtime::Complain(DisplayFault(x11, why));
  return false;
}

// SDL's start with the display, after a first look with a deadline, tried again while the
// server does not answer; false, with the reason said, when it never does.
bool StartVideo(bool x11) {
  DisplayProbe probe(x11, Patience);
  if (!probe.Refusal().empty()) return NotStarted(x11, probe.Refusal());
  for (int attempt = 1;; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    if (attempt == OpenAttempts) break;
    SDL_Delay(OpenRetryMs);
  }
  return NotStarted(x11, runtime::Printable(SDL_GetError()));
}

// The bits a pixel of the X display's default screen, from a connection of its own; 0 when
// it cannot be opened. Only for a display that has answered.
int X11ScreenDepth() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  int depth = DefaultDepth(display, DefaultScreen(display));
  XCloseDisplay(display);
  return depth;
}

// Whether libdecor finds a plugin to draw decorations with, where it looks for one.
bool DecorationPluginFound() {
  const char* asked = std::getenv("LIBDECOR_PLUGIN_DIR");
  DIR* folder = opendir(asked != nullptr ? asked : DECORATION_PLUGIN_FOLDER);
  if (folder == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(folder)) {
    std::string_view name = entry->d_name;
    if (name.size() > 3 && name.substr(name.size() - 3) == ".so") found = true;
  }
  closedir(folder);
  return found;
}

std::unique_ptr<Device> NotOpened(const std::string& why) {
  runtime::Complain(why);
  SDL_Quit();
  return nullptr;
}

std::unique_ptr<Device> OpenWindowDevice(const WindowSettings& settings) {
  // DISPLAY wins where both are named, as in a Wayland session that runs XWayland: there
  // the window needs no GPU (see the renderer below), where a Wayland one does.
  bool x11 = std::getenv("DISPLAY") != nullptr;
  if (!runtime::AddressRoomFor(StartRoom)) runtime::StopForNoMemory();
  const ScreenSize size;
  runtime::FloatTrapsOff traps_off;
  // The runtime owns the break and termination signals; pixels stay square and crisp; a
  // 640 x 480 blit needs no GPU: the software renderer, drawing on X11 straight into the
  // window's shared-memory image, starts no OpenGL (100 ms and more under Xvfb). Wayland
  // has no such image, so there SDL backs the window with its GPU texture.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (x11) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only a real display, also over SDL_VIDEODRIVER: SDL would otherwise fall back to, or be
  // told to take, an invisible offscreen or dummy window.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland", SDL_HINT_OVERRIDE);
  // Without a decoration plugin libdecor draws none either, only with lines of its own.
  if (!x11 && !DecorationPluginFound()) SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  if (x11) WatchDisplayLoss();
  StartWatch watch(DisplayFault(x11, "it stopped answering while the window opened"),
                   DisplayFault(x11, "its answers made the display library abort"), StartPatience);
  if (!StartVideo(x11)) return nullptr;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 &&
      static_cast<int>(SDL_BITSPERPIXEL(mode.format)) < LeastDepth) {
    int depth = x11 ? X11ScreenDepth() : 0;
    if (depth >= LeastDepth) {
      return NotOpened("the screen's pixel format (" + std::to_string(depth) +
                       " bits a pixel) is not one that SDL can draw on");
    }
    return NotOpened(std::string("the screen's depth is not supported (") +
                     SDL_GetPixelFormatName(mode.format) + "); at least 15 bits a pixel are needed");
  }
  SDL_Rect usable;
  bool usable_known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  std::optional<SDL_Rect> place =
      WindowPlace(size, usable_known ? std::optional<SDL_Rect>(usable) : std::nullopt);
  if (!place) {
    return NotOpened("the screen (" + std::to_string(usable.w) + " x " + std::to_string(usable.h) +
                     " pixels usable) is too small for a window");
  }
  SDL_Window* window =
      SDL_CreateWindow(settings.title.c_str(), place->x, place->y, place->w, place->h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, size.width, size.height)
                          : nullptr;
  if (texture == nullptr) {
    std::string why = "the window cannot be opened: " + runtime::Printable(SDL_GetError());
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    return NotOpened(why);
  }
  WatchWindowLoss(window);
  SDL_StartTextInput();
  return std::make_unique<WindowDevice>(window, renderer, texture);
}

}  // namespace
}  // namespace graphics

extern "C" graphics::Device* OpenWindowModule(const graphics::WindowSettings& settings) {
  // The name and type the loader looks for.
  static_assert(std::string_view("OpenWindowModule") == graphics::WindowModuleEntry);
  static_assert(std::is_same_v<decltype(&OpenWindowModule), graphics::WindowModuleOpener>);
  return graphics::OpenWindowDevice(settings).release();
}
