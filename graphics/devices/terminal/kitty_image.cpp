// Kitty images: the graphics-protocol sequences that show a frame as a PNG and delete it.
// Depends on the PNG encoding alone; writes bytes, does no terminal I/O. Shows the
// frame's own pixels, enlarged by a whole factor; a smaller picture is a frame shrunk first.
#include "graphics/devices/terminal/kitty_image.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/codecs/png/png_encoding.h"
#include "graphics/devices/terminal/escapes.h"

namespace graphics {
namespace {

// The protocol's largest payload per escape sequence; a multiple of four, as every chunk
// but the last must be.
constexpr size_t ChunkSize = 4096;

std::string Base64(const std::vector<uint8_t>& bytes) {
  static constexpr char Digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (i + 1 < bytes.size()) group |= uint32_t{bytes[i + 1]} << 8;
    if (i + 2 < bytes.size()) group |= bytes[i + 2];
    size_t digits = std::min<size_t>(bytes.size() - i, 3) + 1;
    for (size_t d = 0; d < 4; ++d) text += d < digits ? Digits[group >> (18 - 6 * d) & 63] : '=';
  }
  return text;
}

std::string FirstKeys(int image_id) {
  // q=2: no reply, which would arrive among the keys; C=1: the cursor stays, so an image
  // that reaches the bottom row does not scroll the screen.
  return "a=T,f=100,q=2,C=1,i=" + std::to_string(image_id);
}

}  // namespace

std::string KittyImage(const Framebuffer& frame, int scale, int image_id) {
  std::vector<uint8_t> png = scale == 1 ? EncodePng(frame) : EncodeEnlargedPng(frame, scale);
  if (png.empty()) return {};
  std::string payload = Base64(png);
  std::string out;
  // The first chunk carries every key, the others only whether more follow.
  for (size_t at = 0; at < payload.size(); at += ChunkSize) {
    bool more = at + ChunkSize < payload.size();
    out += escapes::KittyCommand;
    if (at == 0) out += FirstKeys(image_id) + ',';
    out += more ? "m=1;" : "m=0;";
    out += std::string_view(payload).substr(at, ChunkSize);
    out += escapes::StringTerminator;
  }
  return out;
}

std::string KittyDelete(int image_id) {
  return std::string(escapes::KittyCommand) + "a=d,d=I,i=" + std::to_string(image_id) + ",q=2" +
         std::string(escapes::StringTerminator);
}

}  // namespace graphics
