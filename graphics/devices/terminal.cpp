// Terminal device: chafa draws the screen into the terminal, keys come in raw mode.
#include "graphics/devices/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <type_traits>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include <chafa.h>

#include "graphics/devices/key_queue.h"
#include "graphics/devices/terminal_keys.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/palette.h"
#include "runtime/complaint.h"
#include "runtime/float_faults.h"
#include "runtime/exit_codes.h"
#include "runtime/stop.h"
#include "runtime/write_all.h"

extern char** environ;

namespace graphics {
namespace {

// How long a key test may sleep on the terminal when the previous one found nothing, and how
// long an Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int IdleWaitMs = 50;
constexpr int EscapeWaitMs = 15;
// Cell size in pixels when the terminal does not tell it.
constexpr int DefaultCellWidth = 10, DefaultCellHeight = 20;

enum class Drawing { Symbols, Sixel, Kitty };

// What the stop hook needs; plain data, so that the hook is async-signal-safe.
termios saved_modes;
bool kitty_images = false;
int resize_pipe[2] = {-1, -1};

// The terminal: where it is gone, there is nothing more to show.
void WriteAll(std::string_view text) { runtime::WriteAll(STDOUT_FILENO, text); }

// The stop hook: images away, cursor back, normal screen, the saved modes.
void RestoreTerminal() {
  if (kitty_images) WriteAll("\x1b_Ga=d\x1b\\");
  // String terminator first: a stop may come in the middle of an image sequence.
  WriteAll("\x1b\\\x1b[0m\x1b[?25h\x1b[?1049l");
  // A resize signal may interrupt the drain; the modes must come back all the same.
  while (tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes) != 0 && errno == EINTR) {
  }
}

void OnResize(int) {
  int saved_errno = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(resize_pipe[1], &byte, 1);
  errno = saved_errno;
}

// The drawing asked for first; inside tmux symbols (chafa 1.12 cannot pass images through
// it); otherwise what the terminal database knows of the terminal.
Drawing ChooseDrawing(TerminalDrawing asked, ChafaTermInfo* info) {
  switch (asked) {
    case TerminalDrawing::Symbols: return Drawing::Symbols;
    case TerminalDrawing::Sixel: return Drawing::Sixel;
    case TerminalDrawing::Kitty: return Drawing::Kitty;
    case TerminalDrawing::Guess: break;
  }
  if (std::getenv("TMUX") != nullptr) return Drawing::Symbols;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    return Drawing::Kitty;
  }
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) &&
      chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_END_SIXELS)) {
    return Drawing::Sixel;
  }
  return Drawing::Symbols;
}

// A pixel drawing asked for in the settings needs its sequences even where the database does
// not give them to this terminal; they come from a terminal known to have them.
void SupplyImageSequences(ChafaTermInfo* info, Drawing drawing) {
  if (drawing == Drawing::Symbols) return;
  char sixel_terminal[] = "TERM=mlterm";
  char kitty_terminal[] = "TERM=xterm-kitty";
  char* environment[] = {drawing == Drawing::Kitty ? kitty_terminal : sixel_terminal, nullptr};
  ChafaTermInfo* known = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  chafa_term_info_supplement(info, known);
  chafa_term_info_unref(known);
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

// Where the chart goes: a size in cells, the pixels behind them, the top left cell, and for
// a pixel image the whole scale at which it is drawn (0: chafa shrinks it to the cells).
struct Placement {
  int columns, rows;
  int cell_width, cell_height;
  int left, top;
  int scale;
};

int CeilDiv(long a, long b) { return static_cast<int>((a + b - 1) / b); }

Placement Place(const Framebuffer& frame, Drawing drawing) {
  winsize size{};
  ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
  // A terminal that tells no size (some serial lines) is taken as the classic 80 x 24.
  int columns = size.ws_col > 0 ? size.ws_col : 80, rows = size.ws_row > 0 ? size.ws_row : 24;
  bool pixels_known = size.ws_xpixel > 0 && size.ws_ypixel > 0;
  int cell_width = pixels_known ? size.ws_xpixel / columns : DefaultCellWidth;
  int cell_height = pixels_known ? size.ws_ypixel / rows : DefaultCellHeight;
  Placement place{};
  place.cell_width = std::max(cell_width, 1);
  place.cell_height = std::max(cell_height, 1);
  // A pixel image keeps the last row free: ending on it would scroll the screen.
  if (drawing != Drawing::Symbols && rows > 1) --rows;

  // The largest size of the frame's shape that fits.
  long area_width = static_cast<long>(columns) * place.cell_width;
  long area_height = static_cast<long>(rows) * place.cell_height;
  long width = area_width, height = area_width * frame.Height() / frame.Width();
  if (height > area_height) {
    height = area_height;
    width = area_height * frame.Width() / frame.Height();
  }
  if (drawing == Drawing::Symbols) {
    // Rounded to the nearest cell: symbols show detail finer than a cell anyway.
    int nearest_columns = static_cast<int>((width + place.cell_width / 2) / place.cell_width);
    int nearest_rows = static_cast<int>((height + place.cell_height / 2) / place.cell_height);
    place.columns = std::clamp(nearest_columns, 1, columns);
    place.rows = std::clamp(nearest_rows, 1, rows);
  } else {
    // Pixel images no larger than the frame times the whole scale that fits (larger ones
    // only cost bytes on the line), on whole cells: the cells' pixels are the image's, so
    // nothing is resampled and every pixel stays crisp.
    place.scale =
        static_cast<int>(std::min(area_width / frame.Width(), area_height / frame.Height()));
    if (place.scale >= 1) {
      width = static_cast<long>(frame.Width()) * place.scale;
      height = static_cast<long>(frame.Height()) * place.scale;
    }
    place.columns = std::clamp(CeilDiv(width, place.cell_width), 1, columns);
    place.rows = std::clamp(CeilDiv(height, place.cell_height), 1, rows);
  }
  place.left = (columns - place.columns) / 2;
  place.top = (rows - place.rows) / 2;
  return place;
}

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

class TerminalDevice : public Device {
 public:
  TerminalDevice(Drawing drawing, ChafaCanvasMode colours, ChafaTermInfo* info)
      : drawing_(drawing), colours_(colours), info_(info) {
    runtime::FloatTrapsOff traps_off;
    symbols_ = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols_, static_cast<ChafaSymbolTags>(
                                               CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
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

  void Close() override {
    RestoreTerminal();
    runtime::RemoveStopHook(RestoreTerminal);
    signal(SIGWINCH, SIG_DFL);
  }

 private:
  // Takes the keys, and draws anew after a resize; sleeps on the terminal for a while when
  // allowed to, and waits for the rest of a begun sequence.
  void GatherInput(bool may_sleep) {
    int wait = decoder_.Pending() ? EscapeWaitMs : may_sleep ? IdleWaitMs : 0;
    pollfd sources[2] = {{STDIN_FILENO, POLLIN, 0}, {resize_pipe[0], POLLIN, 0}};
    int ready = poll(sources, 2, wait);
    if (ready > 0 && (sources[1].revents & POLLIN) != 0) {
      char drained[64];
      while (read(resize_pipe[0], drained, sizeof drained) > 0) {
      }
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
    const Framebuffer& frame = *shown_;
    Placement place = Place(frame, drawing_);
    std::string out = kitty_images ? "\x1b_Ga=d\x1b\\\x1b[0m\x1b[2J" : "\x1b[0m\x1b[2J";
    {
      runtime::FloatTrapsOff traps_off;
      ChafaCanvasConfig* config = chafa_canvas_config_new();
      chafa_canvas_config_set_geometry(config, place.columns, place.rows);
      chafa_canvas_config_set_cell_geometry(config, place.cell_width, place.cell_height);
      chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
      if (drawing_ == Drawing::Symbols) {
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        chafa_canvas_config_set_canvas_mode(config, colours_);
        chafa_canvas_config_set_symbol_map(config, symbols_);
      } else {
        chafa_canvas_config_set_pixel_mode(config, drawing_ == Drawing::Kitty
                                                       ? CHAFA_PIXEL_MODE_KITTY
                                                       : CHAFA_PIXEL_MODE_SIXELS);
      }
      ChafaCanvas* canvas = chafa_canvas_new(config);
      int width, height;
      std::vector<uint8_t> rgba = Rgba(frame, place, width, height);
      chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width,
                                   height, width * 4);
      GString* printed = chafa_canvas_print(canvas, info_);
      std::string_view picture(printed->str, printed->len);
      if (drawing_ == Drawing::Symbols) {
        // Row by row, each placed by cursor position: no line feed can scroll the screen.
        for (int row = 0; !picture.empty(); ++row) {
          size_t end = std::min(picture.find('\n'), picture.size());
          out += MoveTo(place.top + row, place.left);
          out += picture.substr(0, end);
          picture.remove_prefix(std::min(end + 1, picture.size()));
        }
      } else {
        out += MoveTo(place.top, place.left);
        out += picture;
      }
      g_string_free(printed, TRUE);
      chafa_canvas_unref(canvas);
      chafa_canvas_config_unref(config);
    }
    out += "\x1b[0m";
    WriteAll(out);
  }

  // The frame in RGBA: at its own size for chafa to scale, or at the placement's whole scale
  // on the full pixels of its cells, black where the image ends before the cells do.
  static std::vector<uint8_t> Rgba(const Framebuffer& frame, const Placement& place,
                                   int& width, int& height) {
    int scale = std::max(place.scale, 1);
    width = place.scale >= 1 ? place.columns * place.cell_width : frame.Width();
    height = place.scale >= 1 ? place.rows * place.cell_height : frame.Height();
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height && y / scale < frame.Height(); ++y) {
      uint8_t* out = &rgba[static_cast<size_t>(y) * width * 4];
      for (int x = 0; x < width && x / scale < frame.Width(); ++x, out += 4) {
        Rgb colour = RgbOf(frame.At(x / scale, y / scale));
        out[0] = colour.red;
        out[1] = colour.green;
        out[2] = colour.blue;
        out[3] = 0xFF;
      }
    }
    // Beyond the image: opaque black.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xFF;
    return rgba;
  }

  Drawing drawing_;
  ChafaCanvasMode colours_;
  ChafaTermInfo* info_;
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
  // A terminal without cursor addressing would show the chart as a stream of sequences.
  const char* type = std::getenv("TERM");
  std::string_view term = type != nullptr ? type : "";
  if (term.empty() || term == "dumb") {
    return Unusable("it cannot address the screen (TERM=" + runtime::Printable(term) + ")");
  }
  if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) {
    return Unusable(std::string("its modes cannot be read: ") + std::strerror(errno));
  }
  if (resize_pipe[0] < 0 && pipe2(resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return Unusable(std::string("no pipe for its resizes: ") + std::strerror(errno));
  }

  ChafaTermInfo* info;
  Drawing drawing;
  ChafaCanvasMode colours;
  {
    runtime::FloatTrapsOff traps_off;
    info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    drawing = ChooseDrawing(settings.drawing, info);
    SupplyImageSequences(info, drawing);
    colours = ChooseColours(info);
  }
  kitty_images = drawing == Drawing::Kitty;

  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);

  // The hook goes in before the terminal changes, so that no stop can miss it.
  runtime::AddStopHook(RestoreTerminal);
  termios raw = saved_modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  WriteAll("\x1b[?1049h\x1b[?25l\x1b[2J");
  return std::make_unique<TerminalDevice>(drawing, colours, info);
}

}  // namespace
}  // namespace graphics

extern "C" graphics::Device* OpenTerminalModule(const graphics::TerminalSettings& settings) {
  // The name and type the loader looks for.
  static_assert(std::string_view("OpenTerminalModule") == graphics::TerminalModuleEntry);
  static_assert(std::is_same_v<decltype(&OpenTerminalModule), graphics::TerminalModuleOpener>);
  return graphics::OpenTerminalDevice(settings).release();
}
