// Sixel images: the escape sequence that draws a frame, enlarged by a whole factor.
// Depends on the frame and the default palette only; writes bytes, does no terminal I/O.
// Cannot shrink a frame, and assumes a terminal with at least 16 colour registers.
#include "graphics/devices/terminal/sixel.h"

#include <algorithm>
#include <array>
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

void DefineColours(std::string& out) {
  for (int colour = 0; colour < ColourCount; ++colour) {
    Rgb rgb = RgbOf(static_cast<uint8_t>(colour));
    out += '#' + std::to_string(colour) + ";2;" + std::to_string(Percent(rgb.red)) + ';' +
           std::to_string(Percent(rgb.green)) + ';' + std::to_string(Percent(rgb.blue));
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

// One colour's sixels across the band, in runs; the blank tail is left out.
void AppendColourRow(std::string& out, const std::vector<uint8_t>& bits) {
  size_t end = bits.size();
  while (end > 0 && bits[end - 1] == 0) --end;
  for (size_t x = 0; x < end;) {
    size_t next = x + 1;
    while (next < end && bits[next] == bits[x]) ++next;
    AppendRun(out, bits[x], static_cast<int>(next - x));
    x = next;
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
    present_ = 0;
    for (int y = top; y < top + SixelBandHeight && y < image.Height(); ++y) {
      auto bit = static_cast<uint8_t>(1 << (y - top));
      for (int x = 0; x < image.Width(); ++x) {
        uint8_t colour = image.At(x, y) & (ColourCount - 1);
        present_ |= 1u << colour;
        bits_[colour][x] |= bit;
      }
    }
  }

  // Only the colours the band holds, each from the band's left edge.
  void Append(std::string& out) const {
    bool first = true;
    for (int colour = 0; colour < ColourCount; ++colour) {
      if ((present_ & 1u << colour) == 0) continue;
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(colour);
      AppendColourRow(out, bits_[colour]);
    }
  }

 private:
  std::array<std::vector<uint8_t>, ColourCount> bits_;
  uint32_t present_ = 0;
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
  DefineColours(out);
  Band band(width);
  for (int top = 0; top < height; top += SixelBandHeight) {
    if (top > 0) out += '-';
    band.Fill(image, top);
    band.Append(out);
  }
  out += escapes::StringTerminator;
  return out;
}

}  // namespace graphics
