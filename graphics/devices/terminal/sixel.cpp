// Sixel images: the escape sequence that draws a frame, enlarged by a whole factor.
// Depends on the frame and the default palette only; writes bytes, does no terminal I/O.
// Cannot shrink a frame, and assumes a terminal with at least 16 colour registers.
#include "graphics/devices/terminal/sixel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "graphics/core/palette.h"
#include "graphics/devices/terminal/escapes.h"

namespace graphics {
namespace {

constexpr char BlankSixel = '?';  // the sixel with no pixel set; bit 0 is the top row
// A run this long is shorter as "!count sixel" than written out.
constexpr int ShortestRepeat = 4;

// Aspect 1:1 (9), zero bits left untouched (1): the padding rows below the image are not
// painted, while every image pixel is painted in the colour it has.
constexpr char Introducer[] = "\x1bP9;1q";

// A terminal turns a percentage p back into the channel p * 255 / 100, rounded.
int ReadBack(int percent) { return (percent * 255 + 50) / 100; }

// The whole percentage whose read-back is nearest the channel 0..255: 0x55 becomes 33,
// read back as 84 (34 would be 87), and 0xAA becomes 67, read back as 171.
int Percent(uint32_t channel) {
  int below = static_cast<int>(channel * 100 / 255);
  int above = std::min(below + 1, 100);
  int wanted = static_cast<int>(channel);
  return std::abs(ReadBack(above) - wanted) < std::abs(ReadBack(below) - wanted) ? above : below;
}

// The register of each colour, -1 for a colour the image does not hold: the colour selected
// most often in the lowest, as a register below 10 takes one digit fewer to select.
using Registers = std::array<int, ColourCount>;

Registers RegistersByUse(const std::array<int, ColourCount>& selections) {
  std::array<int, ColourCount> colours;
  for (int colour = 0; colour < ColourCount; ++colour) colours[colour] = colour;
  std::stable_sort(colours.begin(), colours.end(),
                   [&](int a, int b) { return selections[a] > selections[b]; });
  Registers registers;
  registers.fill(-1);
  for (int rank = 0; rank < ColourCount && selections[colours[rank]] > 0; ++rank) {
    registers[colours[rank]] = rank;
  }
  return registers;
}

void DefineColours(std::string& out, const Registers& registers) {
  for (int colour = 0; colour < ColourCount; ++colour) {
    if (registers[colour] < 0) continue;
    Rgb rgb = RgbOf(static_cast<uint8_t>(colour));
    out += '#' + std::to_string(registers[colour]) + ";2;" + std::to_string(Percent(rgb.red)) +
           ';' + std::to_string(Percent(rgb.green)) + ';' + std::to_string(Percent(rgb.blue));
  }
}

void AppendRun(std::string& out, uint8_t bits, int count) {
  char sixel = static_cast<char>(BlankSixel + bits);
  if (count >= ShortestRepeat) {
    out += '!' + std::to_string(count) + sixel;
  } else {
    out.append(count, sixel);
  }
}

// A stretch of one colour in a band, from its first set column to its last, without a
// blank column inside: the band is written as such stretches, left to right, so that the
// colours of a row of pure columns follow one another without a return to the margin.
struct Stretch {
  int start, end;  // columns [start, end)
  uint8_t colour;
};

// Adds to each colour's count its stretches in the band of rows from `top`, each at most one
// selection: a stretch starts where a column holds the colour and the one before does not.
void CountStretches(const Framebuffer& image, int top, std::array<int, ColourCount>& selections) {
  std::vector<uint32_t> columns(image.Width(), 0);  // the colours of each column, a bit each
  for (int y = top; y < top + SixelBandHeight && y < image.Height(); ++y) {
    const uint8_t* pixel = image.Pixels() + static_cast<size_t>(y) * image.Width();
    for (int x = 0; x < image.Width(); ++x) columns[x] |= 1u << (pixel[x] & (ColourCount - 1));
  }
  uint32_t before = 0;
  for (uint32_t column : columns) {
    for (uint32_t starts = column & ~before; starts != 0; starts &= starts - 1) {
      ++selections[std::countr_zero(starts)];
    }
    before = column;
  }
}

// The band of image rows from `top`: per colour, which of its rows each column sets.
class Band {
 public:
  explicit Band(int width) {
    for (auto& row : bits_) row.assign(width, 0);
  }

  void Fill(const Framebuffer& image, int top) {
    for (auto& row : bits_) std::fill(row.begin(), row.end(), 0);
    for (int y = top; y < top + SixelBandHeight && y < image.Height(); ++y) {
      auto bit = static_cast<uint8_t>(1 << (y - top));
      const uint8_t* pixel = image.Pixels() + static_cast<size_t>(y) * image.Width();
      for (int x = 0; x < image.Width(); ++x) bits_[pixel[x] & (ColourCount - 1)][x] |= bit;
    }
    FindStretches();
  }

  // In passes from the left margin: each takes, at the cursor or after it, the stretch that
  // starts first, until none is left to the right; then a return ("$") starts the next pass.
  // `selected` is the register selected, kept from band to band.
  void Append(std::string& out, const Registers& registers, int& selected) const {
    std::vector<bool> written(stretches_.size(), false);
    size_t left = stretches_.size();
    while (left > 0) {
      int cursor = 0;
      for (size_t i = 0; i < stretches_.size(); ++i) {
        const Stretch& stretch = stretches_[i];
        if (written[i] || stretch.start < cursor) continue;
        if (registers[stretch.colour] != selected) {
          selected = registers[stretch.colour];
          out += '#' + std::to_string(selected);
        }
        AppendRun(out, 0, stretch.start - cursor);
        AppendRuns(out, bits_[stretch.colour], stretch.start, stretch.end);
        cursor = stretch.end;
        written[i] = true;
        --left;
      }
      if (left > 0) out += '$';
    }
  }

 private:
  // Every colour's stretches, ordered by their first column.
  void FindStretches() {
    stretches_.clear();
    for (int colour = 0; colour < ColourCount; ++colour) {
      const std::vector<uint8_t>& row = bits_[colour];
      const auto width = static_cast<int>(row.size());
      for (int x = 0; x < width;) {
        if (row[x] == 0) {
          ++x;
          continue;
        }
        int end = x;
        while (end < width && row[end] != 0) ++end;
        stretches_.push_back({x, end, static_cast<uint8_t>(colour)});
        x = end;
      }
    }
    std::stable_sort(stretches_.begin(), stretches_.end(),
                     [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
  }

  // The sixels of columns [start, end), in runs.
  static void AppendRuns(std::string& out, const std::vector<uint8_t>& bits, int start,
                         int end) {
    for (int x = start; x < end;) {
      int next = x + 1;
      while (next < end && bits[next] == bits[x]) ++next;
      AppendRun(out, bits[x], next - x);
      x = next;
    }
  }

  std::array<std::vector<uint8_t>, ColourCount> bits_;
  std::vector<Stretch> stretches_;
};

}  // namespace

std::string EncodeSixel(const Framebuffer& frame, int scale) {
  std::optional<Framebuffer> enlarged;
  if (scale > 1) enlarged.emplace(frame.Enlarged(scale));
  const Framebuffer& image = enlarged ? *enlarged : frame;
  int width = image.Width(), height = image.Height();
  std::string out = Introducer;
  // Raster attributes: square pixels again, and the image's exact size.
  out += "\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
  Band band(width);
  std::array<int, ColourCount> selections{};
  for (int top = 0; top < height; top += SixelBandHeight) CountStretches(image, top, selections);
  Registers registers = RegistersByUse(selections);
  DefineColours(out, registers);
  int selected = -1;  // none yet
  for (int top = 0; top < height; top += SixelBandHeight) {
    if (top > 0) out += '-';
    band.Fill(image, top);
    band.Append(out, registers, selected);
  }
  out += escapes::StringTerminator;
  return out;
}

}  // namespace graphics
