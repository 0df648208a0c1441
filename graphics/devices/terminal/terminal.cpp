// Terminal device: the frame as a sixel or kitty image at a whole scale, or in chafa's
// symbols, drawn anew when the terminal asks for it; keys from the raw terminal.
#include "graphics/devices/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include <chafa.h>

#include "graphics/core/framebuffer.h"
#include "graphics/core/key_queue.h"
#include "graphics/devices/terminal/drawing_thread.h"
#include "graphics/devices/terminal/escapes.h"
#include "graphics/devices/terminal/kitty_image.h"
#include "graphics/devices/terminal/sixel.h"
#include "graphics/devices/terminal/terminal_drawing.h"
#include "graphics/devices/terminal/terminal_geometry.h"
#include "graphics/devices/terminal/terminal_keys.h"
#include "graphics/devices/terminal/terminal_locale.h"
#include "graphics/devices/terminal/terminal_placement.h"
#include "graphics/devices/terminal/terminal_probe.h"
#include "graphics/devices/terminal/terminal_session.h"
#include "graphics/devices/terminal/terminal_type.h"
#include "runtime/complaint.h"
#include "runtime/exit_codes.h"
#include "runtime/float_faults.h"
#include "runtime/stop.h"

extern char** environ;

namespace graphics {
namespace {

// How long an Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int EscapeWaitMs = 15;
constexpr int KittyImageId = 1;

// What the terminal database knows of the terminal type.
TerminalTypeTraits TypeTraits(ChafaTermInfo* info) {
  TerminalTypeTraits type;
  type.kitty_images = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  type.sixels = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  type.direct_colour = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT);
  type.colours_256 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256);
  return type;
}

ChafaCanvasMode CanvasMode(SymbolColours colours) {
  switch (colours) {
    case SymbolColours::Direct: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case SymbolColours::Indexed256: return CHAFA_CANVAS_MODE_INDEXED_256;
    case SymbolColours::Indexed16: break;
  }
  return CHAFA_CANVAS_MODE_INDEXED_16;
}

// Block symbols where the locale's characters are UTF-8, which is what chafa prints;
// elsewhere only ASCII, so that no byte shows as a wrong character.
ChafaSymbolTags SymbolTags() {
  return static_cast<ChafaSymbolTags>(
      (LocaleUsesUtf8() ? CHAFA_SYMBOL_TAG_BLOCK : CHAFA_SYMBOL_TAG_ASCII) |
      CHAFA_SYMBOL_TAG_SPACE);
}

// Default colours, then the whole screen blank: the start of every drawing.
std::string ClearScreen() {
  return std::string(escapes::ResetAttributes) + std::string(escapes::ClearScreen);
}

// The kitty sequences one by one, so that a stop in the middle of one ends that one, and
// the image with it: the redraw after the stop sends it anew.
void WriteKittySequences(std::string_view sequences) {
  constexpr std::string_view End = escapes::StringTerminator;
  while (!sequences.empty()) {
    size_t length = std::min(sequences.find(End), sequences.size() - End.size()) + End.size();
    if (!WriteImageToTerminal(sequences.substr(0, length))) return;
    sequences.remove_prefix(length);
  }
}

class TerminalDevice : public Device {
 public:
  TerminalDevice(Drawing drawing, ChafaCanvasMode colours, ChafaTermInfo* info, TerminalTold told,
                 std::string_view typed)
      : drawing_(drawing), colours_(colours), info_(info), told_(told) {
    runtime::FloatTrapsOff traps_off;
    symbols_ = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols_, SymbolTags());
    for (char byte : typed) decoder_.Feed(static_cast<uint8_t>(byte), keys_.Codes());
  }

  ~TerminalDevice() override {
    runtime::FloatTrapsOff traps_off;
    chafa_symbol_map_unref(symbols_);
    chafa_term_info_unref(info_);
  }

  void Show(const Framebuffer& frame) override {
    shown_.emplace(frame);
    Draw();
  }

  bool KeyWaiting() override {
    return keys_.Waiting([this](bool may_sleep) { GatherInput(may_sleep); });
  }

  uint8_t ReadKey() override {
    return keys_.Read([this](bool may_sleep) { GatherInput(may_sleep); });
  }

  void Close() override { EndTerminalSession(); }

 private:
  // Takes the keys, and draws anew when the session says so; sleeps on the terminal for a
  // while when allowed to, and waits for the rest of a begun sequence.
  void GatherInput(bool may_sleep) {
    int wait = decoder_.Pending() ? EscapeWaitMs : may_sleep ? IdleWaitMs : 0;
    pollfd sources[2] = {{STDIN_FILENO, POLLIN, 0}, {RedrawNotices(), POLLIN, 0}};
    int ready = poll(sources, 2, wait);
    if (ready > 0 && (sources[1].revents & POLLIN) != 0) {
      TakeRedrawNotices();
      Draw();
    }
    if (ready > 0 && (sources[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      TakeInput();
    } else if (ready == 0 && decoder_.Pending()) {
      decoder_.Flush(keys_.Codes());
    }
  }

  void TakeInput() {
    unsigned char bytes[256];
    ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The terminal has gone away (hung up): no key can come any more, and the run cannot go
    // on; the line comes after the give-back, on what standard error is.
    if (n <= 0) {
      runtime::StopWithErrorLine(runtime::GraphicsErrorExitCode,
                                 runtime::ComplaintLine("the terminal went away"));
    }
    for (ssize_t i = 0; i < n; ++i) decoder_.Feed(bytes[i], keys_.Codes());
  }

  void Draw() {
    if (!shown_) return;
    TerminalGeometry terminal = Geometry(told_, DriverSize(STDOUT_FILENO));
    if (drawing_ == Drawing::Symbols) {
      DrawSymbols(terminal);
    } else {
      DrawImage(terminal);
    }
  }

  void DrawImage(TerminalGeometry terminal) {
    const Framebuffer& frame = *shown_;
    TerminalPlacement place =
        PlaceImage(terminal, ImageLimit(drawing_, told_.answers), {frame.Width(), frame.Height()});
    std::string start = drawing_ == Drawing::Kitty ? KittyDelete(KittyImageId) : "";
    start += ClearScreen();
    if (place.width == 0) {
      WriteToTerminal(start);
      return;
    }
    WriteToTerminal(start + escapes::CursorTo(place.row, place.column));
    std::optional<Framebuffer> shrunk;
    if (place.scale == 0) shrunk.emplace(frame.Resampled(place.width, place.height));
    const Framebuffer& image = shrunk ? *shrunk : frame;
    int scale = std::max(place.scale, 1);
    if (drawing_ == Drawing::Sixel) {
      WriteImageToTerminal(EncodeSixel(image, scale));
    } else {
      ClearAtGiveBack(escapes::KittyDeleteAll);
      WriteKittySequences(KittyImage(image, scale, KittyImageId));
    }
  }

  // Row by row, each placed by cursor position: no line feed can scroll the screen.
  void DrawSymbols(TerminalGeometry terminal) {
    const Framebuffer& frame = *shown_;
    TerminalPlacement place = PlaceSymbols(terminal, {frame.Width(), frame.Height()});
    std::string out = ClearScreen();
    if (place.columns == 0) {
      WriteToTerminal(out);
      return;
    }
    PixelSize cell = CellPixels(terminal);
    std::string picture_text;
    AwayFromSignals([&] {
      runtime::FloatTrapsOff traps_off;
      ChafaCanvasConfig* config = chafa_canvas_config_new();
      chafa_canvas_config_set_geometry(config, place.columns, place.rows);
      chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
      chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
      chafa_canvas_config_set_canvas_mode(config, colours_);
      chafa_canvas_config_set_symbol_map(config, symbols_);
      ChafaCanvas* canvas = chafa_canvas_new(config);
      std::vector<uint8_t> rgba;
      frame.ToRgba(rgba);
      chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                   frame.Width(), frame.Height(), frame.Width() * 4);
      GString* printed = chafa_canvas_print(canvas, info_);
      picture_text.assign(printed->str, printed->len);
      g_string_free(printed, TRUE);
      chafa_canvas_unref(canvas);
      chafa_canvas_config_unref(config);
    });
    std::string_view picture = picture_text;
    for (int row = 0; !picture.empty(); ++row) {
      size_t end = std::min(picture.find('\n'), picture.size());
      out += escapes::CursorTo(place.row + row, place.column);
      out += picture.substr(0, end);
      picture.remove_prefix(std::min(end + 1, picture.size()));
    }
    out += escapes::ResetAttributes;
    WriteToTerminal(out);
  }

  Drawing drawing_;
  ChafaCanvasMode colours_;
  ChafaTermInfo* info_;
  TerminalTold told_;
  ChafaSymbolMap* symbols_ = nullptr;
  std::optional<Framebuffer> shown_;
  KeyDecoder decoder_;
  KeyQueue keys_;
};

std::unique_ptr<Device> Unusable(std::string_view why) {
  runtime::Complain("the terminal cannot be used: " + std::string(why));
  return nullptr;
}

std::unique_ptr<Device> OpenTerminalDevice(const TerminalSettings& settings) {
  if (!isatty(STDIN_FILENO)) return Unusable("standard input is not a terminal");
  if (!isatty(STDOUT_FILENO)) return Unusable("standard output is not a terminal");
  // Before any byte goes to it: a terminal that cannot address the screen would show the
  // frame, and the questions, as a stream of sequences.
  if (std::string why = TerminalTypeUnusable(); !why.empty()) return Unusable(why);
  if (std::string why = BeginTerminalSession(); !why.empty()) return Unusable(why);
  TerminalTold told{};
  std::string typed;
  told.answers = AskTerminal(typed);
  winsize size = DriverSize(STDOUT_FILENO);
  told.columns = size.ws_col;
  told.rows = size.ws_row;

  ChafaTermInfo* info;
  Drawing drawing;
  ChafaCanvasMode colours;
  {
    runtime::FloatTrapsOff traps_off;
    info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    TerminalTypeTraits type = TypeTraits(info);
    drawing = ChooseDrawing(settings.drawing, told.answers, type);
    colours = CanvasMode(ChooseColours(type));
  }
  return std::make_unique<TerminalDevice>(drawing, colours, info, told, typed);
}

}  // namespace
}  // namespace graphics

extern "C" graphics::Device* OpenTerminalModule(const graphics::TerminalSettings& settings) {
  // The name and type the loader looks for.
  static_assert(std::string_view("OpenTerminalModule") == graphics::TerminalModuleEntry);
  static_assert(std::is_same_v<decltype(&OpenTerminalModule), graphics::TerminalModuleOpener>);
  return graphics::OpenTerminalDevice(settings).release();
}
