// Terminal device: the chart as a sixel or kitty image at a whole scale, or in chafa's
// symbols, drawn anew when the terminal asks for it; keys from the raw terminal.
#include "graphics/devices/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include <chafa.h>

#include "graphics/core/framebuffer.h"
#include "graphics/core/palette.h"
#include "graphics/core/key_queue.h"
#include "graphics/devices/terminal/kitty_image.h"
#include "graphics/devices/terminal/sixel.h"
#include "graphics/devices/terminal/terminal_keys.h"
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

// How long a key test may sleep on the terminal when the previous one found nothing, and how
// long an Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int IdleWaitMs = 50;
constexpr int EscapeWaitMs = 15;
// No terminal is larger; a size told beyond these is taken as these, so that no drawing
// grows without bound.
constexpr int MostCells = 4000;
constexpr int MostPixels = 16384;
constexpr int KittyImageId = 1;
// Default colours, then the whole screen blank: the start of every drawing.
constexpr std::string_view ClearScreen = "\x1b[0m\x1b[2J";

enum class Drawing { Symbols, Sixel, Kitty };

// What the terminal told when asked at the start, and its size in cells then.
struct Told {
  TerminalAnswers answers;
  int columns, rows;
};

int Clamped(long value, int most) { return static_cast<int>(std::clamp(value, 0L, long{most})); }

// The screen in cells from the terminal driver; a terminal that tells no size (some serial
// lines) is taken as the classic 80 x 24.
winsize CellSize() {
  winsize size{};
  ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
  if (size.ws_col == 0) size.ws_col = 80;
  if (size.ws_row == 0) size.ws_row = 24;
  return size;
}

// The screen in cells and pixels. The terminal's own answers beat the driver's pixels: the
// window's pixels while the screen has the size it had when asked, then the cell size.
TerminalGeometry Geometry(const Told& told) {
  winsize size = CellSize();
  long columns = size.ws_col, rows = size.ws_row;
  long width = size.ws_xpixel, height = size.ws_ypixel;
  const TerminalAnswers& answers = told.answers;
  if (answers.window_width > 0 && answers.window_height > 0 && columns == told.columns &&
      rows == told.rows) {
    width = answers.window_width;
    height = answers.window_height;
  } else if (answers.cell_width > 0 && answers.cell_height > 0) {
    width = columns * answers.cell_width;
    height = rows * answers.cell_height;
  }
  return {Clamped(columns, MostCells), Clamped(rows, MostCells), Clamped(width, MostPixels),
          Clamped(height, MostPixels)};
}

// The drawing asked for first; then what the terminal answered; a terminal that answered
// nothing is guessed from the terminal database, and inside tmux it gets symbols.
Drawing ChooseDrawing(TerminalDrawing asked, const TerminalAnswers& answers,
                      ChafaTermInfo* info) {
  switch (asked) {
    case TerminalDrawing::Symbols: return Drawing::Symbols;
    case TerminalDrawing::Sixel: return Drawing::Sixel;
    case TerminalDrawing::Kitty: return Drawing::Kitty;
    case TerminalDrawing::Guess: break;
  }
  if (answers.kitty) return Drawing::Kitty;
  if (answers.answered) return answers.sixel ? Drawing::Sixel : Drawing::Symbols;
  if (std::getenv("TMUX") != nullptr) return Drawing::Symbols;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    return Drawing::Kitty;
  }
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return Drawing::Sixel;
  return Drawing::Symbols;
}

ChafaCanvasMode ChooseColours(ChafaTermInfo* info) {
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
    return CHAFA_CANVAS_MODE_TRUECOLOR;
  }
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
    return CHAFA_CANVAS_MODE_INDEXED_256;
  }
  return CHAFA_CANVAS_MODE_INDEXED_16;
}

// Block symbols where the locale's characters are UTF-8, which is what chafa prints;
// elsewhere only ASCII, so that no byte shows as a wrong character.
ChafaSymbolTags SymbolTags() {
  bool utf8 = false;
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t{}); locale != locale_t{}) {
    utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
    freelocale(locale);
  }
  return static_cast<ChafaSymbolTags>(
      (utf8 ? CHAFA_SYMBOL_TAG_BLOCK : CHAFA_SYMBOL_TAG_ASCII) | CHAFA_SYMBOL_TAG_SPACE);
}

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The frame shrunk to width x height, each pixel the one nearest its centre, so that the
// colours stay exact.
Framebuffer Shrunk(const Framebuffer& frame, int width, int height) {
  Framebuffer shrunk(width, height);
  for (int y = 0; y < height; ++y) {
    int from_y = static_cast<int>((2L * y + 1) * frame.Height() / (2L * height));
    for (int x = 0; x < width; ++x) {
      int from_x = static_cast<int>((2L * x + 1) * frame.Width() / (2L * width));
      shrunk.Plot(x, y, frame.At(from_x, from_y));
    }
  }
  return shrunk;
}

// The kitty sequences one by one, so that a stop in the middle of one ends only that one.
void WriteKittySequences(std::string_view sequences) {
  constexpr std::string_view End = "\x1b\\";
  while (!sequences.empty()) {
    size_t length = std::min(sequences.find(End), sequences.size() - End.size()) + End.size();
    WriteImageToTerminal(sequences.substr(0, length));
    sequences.remove_prefix(length);
  }
}

std::vector<uint8_t> Rgba(const Framebuffer& frame) {
  std::vector<uint8_t> rgba(static_cast<size_t>(frame.Width()) * frame.Height() * 4);
  uint8_t* out = rgba.data();
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x, out += 4) {
      Rgb colour = RgbOf(frame.At(x, y));
      out[0] = colour.red;
      out[1] = colour.green;
      out[2] = colour.blue;
      out[3] = 0xFF;
    }
  }
  return rgba;
}

class TerminalDevice : public Device {
 public:
  TerminalDevice(Drawing drawing, ChafaCanvasMode colours, ChafaTermInfo* info, Told told,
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
    // The terminal has gone away: no key can come any more, so the run ends as at a break.
    if (n <= 0) runtime::Stop(runtime::BreakExitCode);
    for (ssize_t i = 0; i < n; ++i) decoder_.Feed(bytes[i], keys_.Codes());
  }

  void Draw() {
    if (!shown_) return;
    TerminalGeometry terminal = Geometry(told_);
    if (drawing_ == Drawing::Symbols) {
      DrawSymbols(terminal);
    } else {
      DrawImage(terminal);
    }
  }

  // The terminal's sixel limit, where it told one.
  PixelSize ImageLimit() const {
    const TerminalAnswers& answers = told_.answers;
    if (drawing_ == Drawing::Sixel && answers.graphics_width > 0 && answers.graphics_height > 0) {
      return {std::min(answers.graphics_width, MostPixels),
              std::min(answers.graphics_height, MostPixels)};
    }
    return {MostPixels, MostPixels};
  }

  void DrawImage(TerminalGeometry terminal) {
    const Framebuffer& frame = *shown_;
    TerminalPlacement place =
        PlaceImage(terminal, ImageLimit(), {frame.Width(), frame.Height()});
    std::string start = drawing_ == Drawing::Kitty ? KittyDelete(KittyImageId) : "";
    start += ClearScreen;
    if (place.width == 0) {
      WriteToTerminal(start);
      return;
    }
    WriteToTerminal(start + MoveTo(place.row, place.column));
    std::optional<Framebuffer> shrunk;
    if (place.scale == 0) shrunk.emplace(Shrunk(frame, place.width, place.height));
    const Framebuffer& image = shrunk ? *shrunk : frame;
    int scale = std::max(place.scale, 1);
    if (drawing_ == Drawing::Sixel) {
      WriteImageToTerminal(EncodeSixel(image, scale));
    } else {
      KittyImagesShown();
      WriteKittySequences(KittyImage(image, scale, KittyImageId));
    }
  }

  // Row by row, each placed by cursor position: no line feed can scroll the screen.
  void DrawSymbols(TerminalGeometry terminal) {
    const Framebuffer& frame = *shown_;
    TerminalPlacement place = PlaceSymbols(terminal, {frame.Width(), frame.Height()});
    std::string out(ClearScreen);
    if (place.columns == 0) {
      WriteToTerminal(out);
      return;
    }
    PixelSize cell = CellPixels(terminal);
    {
      runtime::FloatTrapsOff traps_off;
      // chafa draws in worker threads it starts here, and threads inherit the held signals;
      // so a signal to the process goes to this thread, whose handlers run the stop in order
      // (a worker taking a termination while this thread stops at the terminal would lose it).
      runtime::SignalsHeld held;
      ChafaCanvasConfig* config = chafa_canvas_config_new();
      chafa_canvas_config_set_geometry(config, place.columns, place.rows);
      chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
      chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
      chafa_canvas_config_set_canvas_mode(config, colours_);
      chafa_canvas_config_set_symbol_map(config, symbols_);
      ChafaCanvas* canvas = chafa_canvas_new(config);
      std::vector<uint8_t> rgba = Rgba(frame);
      chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                   frame.Width(), frame.Height(), frame.Width() * 4);
      GString* printed = chafa_canvas_print(canvas, info_);
      std::string_view picture(printed->str, printed->len);
      for (int row = 0; !picture.empty(); ++row) {
        size_t end = std::min(picture.find('\n'), picture.size());
        out += MoveTo(place.row + row, place.column);
        out += picture.substr(0, end);
        picture.remove_prefix(std::min(end + 1, picture.size()));
      }
      g_string_free(printed, TRUE);
      chafa_canvas_unref(canvas);
      chafa_canvas_config_unref(config);
    }
    out += "\x1b[0m";
    WriteToTerminal(out);
  }

  Drawing drawing_;
  ChafaCanvasMode colours_;
  ChafaTermInfo* info_;
  Told told_;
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
  // chart, and the questions, as a stream of sequences.
  if (std::string why = TerminalTypeUnusable(); !why.empty()) return Unusable(why);
  if (std::string why = BeginTerminalSession(); !why.empty()) return Unusable(why);
  Told told{};
  std::string typed;
  told.answers = AskTerminal(typed);
  winsize size = CellSize();
  told.columns = size.ws_col;
  told.rows = size.ws_row;

  ChafaTermInfo* info;
  Drawing drawing;
  ChafaCanvasMode colours;
  {
    runtime::FloatTrapsOff traps_off;
    info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    drawing = ChooseDrawing(settings.drawing, told.answers, info);
    colours = ChooseColours(info);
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
