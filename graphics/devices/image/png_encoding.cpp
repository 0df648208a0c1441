// PNG encoding of a frame in memory: 4-bit indexed colour with the default palette.
// Depends on zlib alone: the few chunks are written here, so that no PNG library is loaded.
// Cannot tell why zlib failed.
#include "graphics/devices/image/png_encoding.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "graphics/core/palette.h"

namespace graphics {
namespace {

constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t BitDepth = 4;
constexpr uint8_t IndexedColour = 3;
constexpr uint8_t UpFilter = 2;  // each byte less the one above it

// Chosen by measuring the charts: with every row less the row above, a chart is long runs
// of zeros, which run-length matching finds in a third of the instructions of the default
// level, for files about a seventh larger at 640 x 480 and smaller when enlarged. A smaller
// window slides too often, a larger hash is cleared for nothing.
constexpr int Level = 1;
constexpr int WindowBits = 15;
constexpr int MemoryLevel = 4;
constexpr size_t OutputStep = 4096;
constexpr int RowsPerCall = 32;

void AppendBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Starts a chunk: its length, filled in by EndChunk, and its type.
size_t StartChunk(std::vector<uint8_t>& out, const char (&type)[5]) {
  size_t start = out.size();
  AppendBig32(out, 0);
  out.insert(out.end(), type, type + 4);
  return start;
}

// The chunk's length and its CRC, which covers the type and the data.
void EndChunk(std::vector<uint8_t>& out, size_t start) {
  auto length = static_cast<uint32_t>(out.size() - start - 8);
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  uLong crc = crc32(0, out.data() + start + 4, length + 4);
  AppendBig32(out, static_cast<uint32_t>(crc));
}

// Compresses what the stream holds onto the end of `out`, growing it a step at a time.
bool Deflate(z_stream& stream, std::vector<uint8_t>& out, int flush) {
  do {
    size_t used = out.size();
    out.resize(used + OutputStep);
    stream.next_out = out.data() + used;
    stream.avail_out = OutputStep;
    int result = deflate(&stream, flush);
    out.resize(out.size() - stream.avail_out);
    if (result == Z_STREAM_ERROR) return false;
  } while (stream.avail_out == 0);
  return true;
}

// One compressor for the process, reset for each frame, so that its window and tables are
// allocated and first touched once; null where zlib could not start.
z_stream* Compressor() {
  static z_stream stream{};
  static const bool started =
      deflateInit2(&stream, Level, Z_DEFLATED, WindowBits, MemoryLevel, Z_RLE) == Z_OK;
  if (!started || deflateReset(&stream) != Z_OK) return nullptr;
  return &stream;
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

// Row y as its filter byte and two pixels a byte, each byte less the one above it, into
// `filtered`; `above` holds the row above packed, and then this one. A row that is the row
// above again is all zeros, without packing it.
void FilterRow(ScaledRows& rows, int y, std::vector<uint8_t>& above, std::vector<uint8_t>& row,
               uint8_t* filtered) {
  filtered[0] = UpFilter;  // the first row's is taken against zeros: the row as it is
  if (rows.SameAsAbove(y)) {
    std::memset(filtered + 1, 0, above.size());
    return;
  }
  const uint8_t* pixel = rows.Row(y);
  const auto pairs = static_cast<size_t>(rows.Width()) / 2;
  for (size_t i = 0; i < pairs; ++i) {
    row[i] = static_cast<uint8_t>(pixel[2 * i] << 4 | pixel[2 * i + 1]);
  }
  if (pairs < row.size()) row[pairs] = static_cast<uint8_t>(pixel[2 * pairs] << 4);
  for (size_t i = 0; i < row.size(); ++i) filtered[i + 1] = static_cast<uint8_t>(row[i] - above[i]);
  row.swap(above);
}

// The rows filtered and compressed, many rows a call, as each call costs.
bool AppendImageData(std::vector<uint8_t>& out, ScaledRows& rows) {
  z_stream* stream = Compressor();
  if (stream == nullptr) return false;
  const auto packed = static_cast<size_t>(rows.Width() + 1) / 2;
  std::vector<uint8_t> above(packed), row(packed), filtered((packed + 1) * RowsPerCall);
  bool ok = true;
  for (int y = 0; y < rows.Height() && ok;) {
    const int count = std::min(RowsPerCall, rows.Height() - y);
    for (int i = 0; i < count; ++i, ++y) {
      FilterRow(rows, y, above, row, filtered.data() + i * (packed + 1));
    }
    stream->next_in = filtered.data();
    stream->avail_in = static_cast<uInt>(count * (packed + 1));
    ok = Deflate(*stream, out, y < rows.Height() ? Z_NO_FLUSH : Z_FINISH);
  }
  return ok;
}

std::vector<uint8_t> Encode(ScaledRows rows) {
  std::vector<uint8_t> file(std::begin(Signature), std::end(Signature));
  size_t header = StartChunk(file, "IHDR");
  AppendBig32(file, static_cast<uint32_t>(rows.Width()));
  AppendBig32(file, static_cast<uint32_t>(rows.Height()));
  // Bit depth, colour type, then deflate, the adaptive filters and no interlacing: all 0.
  file.insert(file.end(), {BitDepth, IndexedColour, 0, 0, 0});
  EndChunk(file, header);

  size_t palette = StartChunk(file, "PLTE");
  for (int i = 0; i < ColourCount; ++i) {
    Rgb colour = RgbOf(static_cast<uint8_t>(i));
    file.insert(file.end(), {colour.red, colour.green, colour.blue});
  }
  EndChunk(file, palette);

  size_t data = StartChunk(file, "IDAT");
  if (!AppendImageData(file, rows)) return {};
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
  if (png.empty()) return false;
  return fwrite(png.data(), 1, png.size(), file) == png.size();
}

}  // namespace graphics
