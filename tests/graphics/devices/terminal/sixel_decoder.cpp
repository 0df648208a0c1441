// Decodes a sixel sequence into the colour register of every pixel, to check an encoder.
#include "tests/graphics/devices/terminal/sixel_decoder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "graphics/core/palette.h"

namespace testing_support {
namespace {

// The decoder walks the sequence once, and Decoder holds the state that carries over between
// controls: the column, the selected register and whether that selection has painted. DecodeSixel
// cuts off the introducer, parameters and terminator, calls Step until the body is used up or a
// control fails, then calls End for the last band. Sixels reach the picture through Paint, which
// records the last register and a paint count per pixel. PaletteColourOf afterwards turns a
// register's percentages back into a palette number.
constexpr int BandHeight = 6;
constexpr std::string_view Introducer = "\x1bP", Terminator = "\x1b\\";

// Reads the numbers of a control: digits separated by ';'.
std::vector<int> Numbers(std::string_view text, size_t& at) {
  // Starting with one zero makes an empty field count as 0: "2;;5" gives 2, 0, 5. With no digit
  // and no ';' the list is emptied below, so a bare "!" or "#" is told apart from "!0" or "#0".
  std::vector<int> numbers{0};
  bool digits = false;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      numbers.back() = numbers.back() * 10 + (c - '0');
      digits = true;
    } else if (c == ';') {
      numbers.push_back(0);
    } else {
      break;
    }
  }
  if (!digits && numbers.size() == 1) numbers.clear();
  return numbers;
}

class Decoder {
 public:
  explicit Decoder(SixelPicture& picture) : picture_(picture) {}

  // One control or sixel at `at`; false with the picture's error set when it is not one.
  bool Step(std::string_view body, size_t& at) {
    char c = body[at++];
    if (c == '"') {
      picture_.raster = Numbers(body, at);
    } else if (c == '#') {
      return Colour(Numbers(body, at));
    } else if (c == '!') {
      std::vector<int> count = Numbers(body, at);
      // The end of the body is tested before body[at] is read, since a repeat may be the last
      // thing in it.
      if (count.size() != 1 || at == body.size() || !IsSixel(body[at])) return Fail("repeat");
      return Draw(body[at++], count[0]);
    } else if (c == '$') {
      x_ = 0;
    } else if (c == '-') {
      EndSelection();
      x_ = 0;
      ++picture_.bands;
    } else if (IsSixel(c)) {
      return Draw(c, 1);
    } else {
      return Fail("unexpected byte " + std::to_string(static_cast<unsigned char>(c)));
    }
    return true;
  }

  void End() {
    EndSelection();
    ++picture_.bands;
  }

 private:
  static bool IsSixel(char c) { return c >= '?' && c <= '~'; }

  bool Colour(const std::vector<int>& numbers) {
    // Five numbers define a register without selecting it, so the current colour and its idle
    // count stay as they are. "#1;2;0;0;67" stores 0, 0, 67 percent for register 1; the 2 is the
    // only colour system accepted.
    if (numbers.size() == 5) {
      if (numbers[1] != 2 || std::max({numbers[2], numbers[3], numbers[4]}) > 100) {
        return Fail("colour definition");
      }
      picture_.colours[numbers[0]] = {numbers[2], numbers[3], numbers[4]};
      return true;
    }
    if (numbers.size() != 1 || picture_.colours.count(numbers[0]) == 0) {
      return Fail("colour selection");
    }
    // Settles the previous selection before it is replaced: in "#0#1@" register 0 painted nothing
    // and counts as idle.
    EndSelection();
    colour_ = numbers[0];
    selected_ = true;
    return true;
  }

  bool Draw(char sixel, int count) {
    if (colour_ < 0) return Fail("sixel before any colour");
    // '?' is 0 and '~' is 63, one bit a row with the lowest at the top: '@' gives 1, the top row,
    // and '_' gives 32, the bottom one.
    int bits = sixel - '?';
    for (int column = x_; column < x_ + count; ++column) {
      for (int bit = 0; bit < BandHeight; ++bit) {
        if ((bits & 1 << bit) == 0) continue;
        picture_.Paint(column, picture_.bands * BandHeight + bit, colour_);
        painted_ = true;
      }
    }
    // Columns advance even for '?', which paints nothing and so skips over pixels.
    x_ += count;
    return true;
  }

  void EndSelection() {
    if (selected_ && !painted_) ++picture_.idle_selections;
    // Clearing selected_ at a band's end keeps a colour merely carried into the next band from
    // counting as idle there.
    selected_ = painted_ = false;
  }

  bool Fail(const std::string& what) {
    if (picture_.error.empty()) picture_.error = what;
    return false;
  }

  SixelPicture& picture_;
  int colour_ = -1;                          // stays selected from band to band
  bool selected_ = false, painted_ = false;  // since the last selection or band end
  int x_ = 0;
};

}  // namespace

int SixelPicture::Width() const {
  size_t widest = 0;
  for (const auto& row : registers_) widest = std::max(widest, row.size());
  return static_cast<int>(widest);
}

void SixelPicture::Paint(int x, int y, int colour) {
  // Both tables grow together, so a pixel has the same indices in each. Rows keep their own
  // lengths, and the gaps are filled with -1 and 0, what Get reports for pixels outside.
  if (registers_.size() <= static_cast<size_t>(y)) {
    registers_.resize(y + 1);
    paints_.resize(y + 1);
  }
  if (registers_[y].size() <= static_cast<size_t>(x)) {
    registers_[y].resize(x + 1, -1);
    paints_[y].resize(x + 1, 0);
  }
  registers_[y][x] = colour;
  ++paints_[y][x];
}

int SixelPicture::Get(const std::vector<std::vector<int>>& rows, int x, int y, int none) {
  if (y < 0 || static_cast<size_t>(y) >= rows.size()) return none;
  if (x < 0 || static_cast<size_t>(x) >= rows[y].size()) return none;
  return rows[y][x];
}

SixelPicture DecodeSixel(std::string_view sequence) {
  SixelPicture picture;
  size_t q = sequence.find('q');
  if (!sequence.starts_with(Introducer) || !sequence.ends_with(Terminator) ||
      q == std::string_view::npos) {
    picture.error = "not a sixel sequence";
    return picture;
  }
  picture.parameters = sequence.substr(Introducer.size(), q - Introducer.size());
  // The terminator holds no 'q', so this length cannot go below zero.
  std::string_view body = sequence.substr(q + 1, sequence.size() - Terminator.size() - (q + 1));
  Decoder decoder(picture);
  for (size_t at = 0; at < body.size();) {
    if (!decoder.Step(body, at)) return picture;
  }
  // The last band has no '-' after it, so End counts it; a trailing '-' would add one more, empty
  // band.
  decoder.End();
  return picture;
}

// Adding 50 before the division rounds to nearest: 67 gives 17135 / 100 = 171, one away from 0xAA
// (170).
int ReadBack(int percent) { return (percent * 255 + 50) / 100; }

int PaletteColourOf(const SixelPicture& picture, int reg) {
  auto defined = picture.colours.find(reg);
  if (defined == picture.colours.end()) return -1;
  for (int colour = 0; colour < graphics::ColourCount; ++colour) {
    bool near = true;
    for (int channel = 0; channel < 3; ++channel) {
      // Shifts of 16, 8 and 0 take red, green and blue in the order the register stores them.
      int wanted = static_cast<int>(graphics::DefaultPalette[colour] >> (16 - 8 * channel) & 0xFF);
      near = near && std::abs(ReadBack(defined->second[channel]) - wanted) <= 1;
    }
    if (near) return colour;
  }
  return -1;
}

}  // namespace testing_support
