// Decodes a sixel sequence into the colour register of every pixel, to check an encoder.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct SixelPicture {
  std::string error;        // empty when the sequence was well formed
  std::string parameters;   // between ESC P and q
  std::vector<int> raster;  // the raster attributes' numbers; empty when there were none
  std::map<int, std::array<int, 3>> colours;  // register: red, green, blue in percent
  int bands = 0;
  // Colours selected in a band that then painted nothing in it.
  int idle_selections = 0;

  int Height() const { return static_cast<int>(registers_.size()); }
  int Width() const;  // the widest painted row
  // The register that last painted the pixel, -1 when none did.
  int Register(int x, int y) const { return Get(registers_, x, y, -1); }
  int Paints(int x, int y) const { return Get(paints_, x, y, 0); }

  void Paint(int x, int y, int colour);

 private:
  static int Get(const std::vector<std::vector<int>>& rows, int x, int y, int none);
  std::vector<std::vector<int>> registers_;
  std::vector<std::vector<int>> paints_;
};

SixelPicture DecodeSixel(std::string_view sequence);

// The channel 0..255 a terminal reads a percentage back as: p * 255 / 100, rounded.
int ReadBack(int percent);

// The palette colour (0 to 15) that the register holds, as a terminal reads its percentages
// back: each channel within one of the colour's, the most a whole
// percentage can miss by; -1 for a register not defined or no palette colour.
int PaletteColourOf(const SixelPicture& picture, int reg);

}  // namespace testing_support
