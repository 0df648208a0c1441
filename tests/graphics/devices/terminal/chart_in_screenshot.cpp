// Finds a chart, enlarged by a whole scale, in a screenshot of a terminal and counts the
// pixels whose colour is off by more than 5 % of full range in any channel.
//
// usage: chart_in_screenshot SCREENSHOT.png CHART.png SCALE
// Prints one line: where the chart was found, how many pixels are off, the first of them,
// and the margins around it. Exits 0 when all pixels match, 1 when some do not or the
// chart is not there, 2 when the files cannot be read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/png_reader.h"

namespace {

using testing_support::PngPicture;

constexpr int Tolerance = 255 * 5 / 100;

int Channel(uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); }

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > Tolerance) return false;
  }
  return true;
}

struct Offset {
  int x, y;
};

struct Comparison {
  long wrong = 0;
  Offset first_wrong{-1, -1};
};

// The chart's pixel (x, y) enlarged by `scale` covers the screenshot's square at
// offset + scale * (x, y).
Comparison Compare(const PngPicture& shot, const PngPicture& chart, int scale, Offset at,
                   long give_up_after) {
  Comparison result;
  for (int y = 0; y < chart.height * scale; ++y) {
    for (int x = 0; x < chart.width * scale; ++x) {
      if (Near(shot.At(at.x + x, at.y + y), chart.At(x / scale, y / scale))) continue;
      if (result.wrong++ == 0) result.first_wrong = {x, y};
      if (result.wrong > give_up_after) return result;
    }
  }
  return result;
}

// Deterministic points of the chart spread over it, most of them on coloured pixels: black
// matches the terminal's empty background anywhere.
std::vector<Offset> SamplePoints(const PngPicture& chart) {
  std::vector<Offset> points;
  uint32_t state = 12345;
  for (int attempt = 0; points.size() < 512; ++attempt) {
    state = state * 1103515245u + 12345u;
    int x = static_cast<int>(state >> 8) % chart.width;
    state = state * 1103515245u + 12345u;
    int y = static_cast<int>(state >> 8) % chart.height;
    if (chart.At(x, y) != 0 || attempt % 8 == 0) points.push_back({x, y});
  }
  return points;
}

// Of the offsets where the chart's top left pixel matches, the one on which most sample
// points match; x = -1 when there is none. One pixel, not four corners, so that a chart drawn
// a row short or resampled is still found and its wrong pixels counted.
Offset BestOffset(const PngPicture& shot, const PngPicture& chart, int scale) {
  int width = chart.width * scale, height = chart.height * scale;
  std::vector<Offset> points = SamplePoints(chart);
  Offset best{-1, -1};
  long best_misses = static_cast<long>(points.size()) + 1;
  for (int oy = 0; oy + height <= shot.height; ++oy) {
    for (int ox = 0; ox + width <= shot.width; ++ox) {
      if (!Near(shot.At(ox, oy), chart.At(0, 0))) continue;
      long misses = 0;
      for (Offset p : points) {
        int sx = p.x * scale + scale / 2, sy = p.y * scale + scale / 2;
        if (!Near(shot.At(ox + sx, oy + sy), chart.At(p.x, p.y)) && ++misses >= best_misses) {
          break;
        }
      }
      if (misses < best_misses) {
        best_misses = misses;
        best = {ox, oy};
      }
    }
  }
  return best;
}

std::string Hex(uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", colour);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: chart_in_screenshot SCREENSHOT.png CHART.png SCALE\n");
    return 2;
  }
  PngPicture shot = testing_support::ReadPng(argv[1]);
  PngPicture chart = testing_support::ReadPng(argv[2]);
  int scale = std::atoi(argv[3]);
  if (!shot.valid || !chart.valid || scale < 1) {
    std::fprintf(stderr, "chart_in_screenshot: cannot read %s or %s, or scale %s\n", argv[1],
                 argv[2], argv[3]);
    return 2;
  }
  int width = chart.width * scale, height = chart.height * scale;
  if (width > shot.width || height > shot.height) {
    std::printf("the screenshot (%dx%d) is smaller than the chart at scale %d (%dx%d)\n",
                shot.width, shot.height, scale, width, height);
    return 1;
  }
  Offset at = BestOffset(shot, chart, scale);
  if (at.x < 0) {
    std::printf("no %dx%d chart at scale %d in the %dx%d screenshot: no pixel of its frame\n",
                width, height, scale, shot.width, shot.height);
    return 1;
  }
  Comparison result = Compare(shot, chart, scale, at, static_cast<long>(width) * height);
  std::printf("scale %d at %d,%d: %ld of %ld pixels off", scale, at.x, at.y, result.wrong,
              static_cast<long>(width) * height);
  if (result.wrong > 0) {
    Offset p = result.first_wrong;
    std::printf(" (first at %d,%d of the enlarged chart: %s, wanted %s)", p.x, p.y,
                Hex(shot.At(at.x + p.x, at.y + p.y)).c_str(),
                Hex(chart.At(p.x / scale, p.y / scale)).c_str());
  }
  std::printf("; margins left %d right %d top %d bottom %d\n", at.x, shot.width - width - at.x,
              at.y, shot.height - height - at.y);
  return result.wrong == 0 ? 0 : 1;
}
