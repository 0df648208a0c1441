// PNG encoding of a frame in memory: 4-bit indexed colour with the default palette.
// Depends on no library: the few chunks are written here and compressed by our own deflate,
// made for these pictures, so that neither a PNG library nor zlib is loaded. Sections cited
// are those of PNG, second edition (ISO/IEC 15948:2003, the W3C's PNG recommendation).
#include "graphics/codecs/png/png_encoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/codecs/png/deflate.h"
#include "graphics/core/palette.h"

namespace graphics {
namespace {

// 5.2: the signature; 11.2.2: the header's values; 9.2: filter type 2, Up.
constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t BitDepth = 4;
constexpr uint8_t IndexedColour = 3;
constexpr uint8_t UpFilter = 2;  // each byte less the one above it

void AppendBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Starts a chunk (5.3): its length, filled in by EndChunk, and its type.
size_t StartChunk(std::vector<uint8_t>& out, const char (&type)[5]) {
  size_t start = out.size();
  AppendBig32(out, 0);
  out.insert(out.end(), type, type + 4);
  return start;
}

// The chunk's CRC-32 (5.5, Annex D: the polynomial reversed, 0xEDB88320), a byte at a time
// by a table.
uint32_t Crc32(const uint8_t* bytes, size_t size) {
  static constexpr std::array<uint32_t, 256> Table = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int bit = 0; bit < 8; ++bit) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; ++i) crc = Table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFF;
}

// The chunk's length and its CRC, which covers the type and the data.
void EndChunk(std::vector<uint8_t>& out, size_t start) {
  auto length = static_cast<uint32_t>(out.size() - start - 8);
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  AppendBig32(out, Crc32(out.data() + start + 4, length + 4));
}

// The rows of the frame enlarged by a whole factor, each pixel a scale x scale square, made
// one at a time, so that an enlarged frame is never held whole (at a terminal's largest
// sizes it would be hundreds of megabytes).
class ScaledRows {
 public:
  ScaledRows(const Framebuffer& frame, int scale)
      : frame_(frame), scale_(scale),
        wide_(scale == 1 ? 0 : static_cast<size_t>(frame.Width()) * scale) {}

  int Width() const { return frame_.Width() * scale_; }
  int Height() const { return frame_.Height() * scale_; }

  // Whether row y's pixels are those of the row above; most rows of a chart are.
  bool SameAsAbove(int y) const {
    if (y == 0) return false;
    if (y % scale_ != 0) return true;
    return std::memcmp(Source(y), Source(y - 1), static_cast<size_t>(frame_.Width())) == 0;
  }

  // Row y's pixels, Width() of them.
  const uint8_t* Row(int y) {
    const uint8_t* source = Source(y);
    if (scale_ == 1) return source;
    for (int x = 0; x < frame_.Width(); ++x) {
      std::fill_n(wide_.begin() + static_cast<ptrdiff_t>(x) * scale_, scale_, source[x]);
    }
    return wide_.data();
  }

 private:
  const uint8_t* Source(int y) const {
    return frame_.Pixels() + static_cast<size_t>(y / scale_) * frame_.Width();
  }

  const Framebuffer& frame_;
  int scale_;
  std::vector<uint8_t> wide_;
};

// Row y as its filter byte and two pixels a byte, the left one in the high bits (7.2), each
// byte less the one above it (9.2), into `filtered`; `above` holds the row above packed, and
// then this one. A row that is the row above again is all zeros, without packing it.
void FilterRow(ScaledRows& rows, int y, std::vector<uint8_t>& above, std::vector<uint8_t>& row,
               uint8_t* filtered) {
  filtered[0] = UpFilter;  // the first row's is taken against zeros: the row as it is
  if (rows.SameAsAbove(y)) {
    std::memset(filtered + 1, 0, above.size());
    return;
  }
  // Plain pointers, as a byte stored through one could otherwise be the vectors' own.
  const uint8_t* pixel = rows.Row(y);
  const uint8_t* prior = above.data();
  uint8_t* packed = row.data();
  const auto pairs = static_cast<size_t>(rows.Width()) / 2;
  for (size_t i = 0; i < pairs; ++i) {
    packed[i] = static_cast<uint8_t>(pixel[2 * i] << 4 | pixel[2 * i + 1]);
    filtered[i + 1] = static_cast<uint8_t>(packed[i] - prior[i]);
  }
  if (pairs < row.size()) {
    packed[pairs] = static_cast<uint8_t>(pixel[2 * pairs] << 4);
    filtered[pairs + 1] = static_cast<uint8_t>(packed[pairs] - prior[pairs]);
  }
  row.swap(above);
}

// The rows filtered and compressed, one at a time.
void AppendImageData(std::vector<uint8_t>& out, ScaledRows& rows) {
  const auto packed = static_cast<size_t>(rows.Width() + 1) / 2;
  std::vector<uint8_t> above(packed), row(packed), filtered(packed + 1);
  RowDeflater deflater(packed + 1, out);
  for (int y = 0; y < rows.Height(); ++y) {
    FilterRow(rows, y, above, row, filtered.data());
    deflater.AddRow(filtered.data());
  }
  deflater.Finish();
}

std::vector<uint8_t> Encode(ScaledRows rows) {
  std::vector<uint8_t> file(std::begin(Signature), std::end(Signature));
  size_t header = StartChunk(file, "IHDR");
  AppendBig32(file, static_cast<uint32_t>(rows.Width()));
  AppendBig32(file, static_cast<uint32_t>(rows.Height()));
  // Bit depth, colour type, then deflate, the adaptive filters and no interlacing: all 0.
  file.insert(file.end(), {BitDepth, IndexedColour, 0, 0, 0});
  EndChunk(file, header);

  // 11.2.3: the palette's colours, three bytes each, in the order of their numbers.
  size_t palette = StartChunk(file, "PLTE");
  for (int i = 0; i < ColourCount; ++i) {
    Rgb colour = RgbOf(static_cast<uint8_t>(i));
    file.insert(file.end(), {colour.red, colour.green, colour.blue});
  }
  EndChunk(file, palette);

  // 11.2.4 and 10.1: the filtered rows as one zlib stream, in one chunk; 11.2.5: the end.
  size_t data = StartChunk(file, "IDAT");
  AppendImageData(file, rows);
  EndChunk(file, data);
  EndChunk(file, StartChunk(file, "IEND"));
  return file;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Framebuffer& frame) { return Encode(ScaledRows(frame, 1)); }

std::vector<uint8_t> EncodeEnlargedPng(const Framebuffer& frame, int scale) {
  return Encode(ScaledRows(frame, scale));
}

bool WritePng(const Framebuffer& frame, FILE* file) {
  std::vector<uint8_t> png = EncodePng(frame);
  return fwrite(png.data(), 1, png.size(), file) == png.size();
}

}  // namespace graphics
