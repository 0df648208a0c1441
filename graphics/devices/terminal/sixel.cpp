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
// painted, and a colour painted under others stays only where they paint nothing.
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

// A stretch of one colour in a band, the columns it paints up to its last pixel, without a
// blank column inside: the band is written as such stretches, left to right, so that the
// colours of a row of pure columns follow one another without a return to the margin.
struct Stretch {
  int start, end;  // columns [start, end)
  uint8_t colour;
  int layer;  // the colour's place in the band's painting order
};

// The band of image rows from `top`, painted in layers: as zero bits leave a pixel as it was,
// a colour painted under others may also set their pixels, for they paint them again, where
// that makes its runs fewer. The last to paint a pixel is always its own colour.
class Band {
 public:
  // Colours painted under the others, at most: more are seldom shorter.
  static constexpr int MostUnder = 2;

  explicit Band(int width) : width_(width) {
    for (auto& row : bits_) row.assign(width, 0);
    for (auto& row : paint_) row.assign(width, 0);
  }

  void Fill(const Framebuffer& image, int top) {
    for (auto& row : bits_) std::fill(row.begin(), row.end(), 0);
    std::array<int, ColourCount> pixels{};
    for (int y = top; y < top + SixelBandHeight && y < image.Height(); ++y) {
      auto bit = static_cast<uint8_t>(1 << (y - top));
      const uint8_t* pixel = image.Pixels() + static_cast<size_t>(y) * image.Width();
      for (int x = 0; x < image.Width(); ++x) {
        int colour = pixel[x] & (ColourCount - 1);
        bits_[colour][x] |= bit;
        ++pixels[colour];
      }
    }
    OrderByPixels(pixels);
    own_stretches_.clear();
    for (size_t layer = 0; layer < order_.size(); ++layer) {
      AddStretches(own_stretches_, bits_[order_[layer]], static_cast<int>(layer));
    }
  }

  // The shortest of the band with none, one or two colours painted under the others: those
  // with the most pixels, the first under the second. `selected` is the register selected,
  // kept from band to band.
  std::string Shortest(const Registers& registers, int& selected) {
    std::string shortest;
    int selected_after = selected;
    int most = std::min(MostUnder, static_cast<int>(order_.size()) - 1);
    for (int under = 0; under <= most; ++under) {
      int now = selected;
      std::string sixels = Encode(under, registers, now);
      if (under == 0 || sixels.size() < shortest.size()) {
        shortest = std::move(sixels);
        selected_after = now;
      }
    }
    selected = selected_after;
    return shortest;
  }

 private:
  // The colours the band holds, the one with the most pixels first.
  void OrderByPixels(const std::array<int, ColourCount>& pixels) {
    order_.clear();
    for (int colour = 0; colour < ColourCount; ++colour) {
      if (pixels[colour] > 0) order_.push_back(static_cast<uint8_t>(colour));
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [&](uint8_t a, uint8_t b) { return pixels[a] > pixels[b]; });
  }

  // The band with the first `under` colours of the order painted each also over the pixels
  // of the colours after it, the others only over their own.
  std::string Encode(int under, const Registers& registers, int& selected) {
    stretches_.clear();
    std::vector<uint8_t> below(width_, 0);  // the pixels of the colours painted before
    for (int layer = 0; layer < under; ++layer) {
      PaintOver(layer, below);
      AddStretches(stretches_, paint_[layer], layer);
      const std::vector<uint8_t>& own = bits_[order_[layer]];
      for (int x = 0; x < width_; ++x) below[x] |= own[x];
    }
    for (const Stretch& stretch : own_stretches_) {
      if (stretch.layer >= under) stretches_.push_back(stretch);
    }
    std::stable_sort(stretches_.begin(), stretches_.end(),
                     [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
    return Append(under, registers, selected);
  }

  // The sixels of the colour at `layer` in the fewest runs, each of one sixel: a run goes on
  // while the colour's rows in it, which it sets, miss the pixels `below` in all its columns;
  // the pixels of the colours after it are painted again by them.
  void PaintOver(int layer, const std::vector<uint8_t>& below) {
    const std::vector<uint8_t>& own = bits_[order_[layer]];
    for (int x = 0; x < width_;) {
      uint8_t rows = 0, kept = 0;  // the run's rows; the rows it must leave
      int end = x;
      for (; end < width_ && ((rows | own[end]) & (kept | below[end])) == 0; ++end) {
        rows |= own[end];
        kept |= below[end];
      }
      std::fill(paint_[layer].begin() + x, paint_[layer].begin() + end, rows);
      x = end;
    }
  }

  // The stretches of the sixels that the colour at `layer` sets, each up to its last pixel of
  // the colour.
  void AddStretches(std::vector<Stretch>& stretches, const std::vector<uint8_t>& sixels,
                    int layer) const {
    const std::vector<uint8_t>& own = bits_[order_[layer]];
    for (int x = 0; x < width_;) {
      if (sixels[x] == 0) {
        ++x;
        continue;
      }
      int end = x, last = x;
      for (; end < width_ && sixels[end] != 0; ++end) {
        if (own[end] != 0) last = end;
      }
      stretches.push_back({x, last + 1, order_[layer], layer});
      x = end;
    }
  }

  // In passes from the left margin: each takes, at the cursor or after it, the stretch that
  // starts first, once those painted under it are written, until none is left to the right;
  // then a return ("$") starts the next pass.
  std::string Append(int under, const Registers& registers, int& selected) const {
    std::string out;
    std::vector<size_t> lower;  // the stretches painted under others
    for (size_t i = 0; i < stretches_.size(); ++i) {
      if (stretches_[i].layer < under) lower.push_back(i);
    }
    std::vector<bool> written(stretches_.size(), false);
    auto ready = [&](const Stretch& stretch) {
      return std::none_of(lower.begin(), lower.end(), [&](size_t i) {
        const Stretch& below = stretches_[i];
        return !written[i] && below.layer < stretch.layer && below.start < stretch.end &&
               stretch.start < below.end;
      });
    };
    size_t left = stretches_.size();
    while (left > 0) {
      int cursor = 0;
      for (size_t i = 0; i < stretches_.size(); ++i) {
        const Stretch& stretch = stretches_[i];
        if (written[i] || stretch.start < cursor || !ready(stretch)) continue;
        if (registers[stretch.colour] != selected) {
          selected = registers[stretch.colour];
          out += '#' + std::to_string(selected);
        }
        AppendRun(out, 0, stretch.start - cursor);
        const std::vector<uint8_t>& sixels =
            stretch.layer < under ? paint_[stretch.layer] : bits_[stretch.colour];
        AppendRuns(out, sixels, stretch.start, stretch.end);
        cursor = stretch.end;
        written[i] = true;
        --left;
      }
      if (left > 0) out += '$';
    }
    return out;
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

  int width_;
  std::array<std::vector<uint8_t>, ColourCount> bits_;  // each colour's pixels
  std::vector<uint8_t> order_;                          // the colours, as painted
  std::array<std::vector<uint8_t>, MostUnder> paint_;   // what the colours under others set
  std::vector<Stretch> own_stretches_;                  // of each colour's own pixels
  std::vector<Stretch> stretches_;                      // as written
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
    out += band.Shortest(registers, selected);
  }
  out += escapes::StringTerminator;
  return out;
}

}  // namespace graphics
