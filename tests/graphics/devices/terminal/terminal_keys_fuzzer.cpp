// libFuzzer target: any byte stream through the key decoder gives codes, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/devices/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  graphics::KeyDecoder decoder;
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < size; ++i) {
    // A byte 0xFF followed by 0xFF stands for a pause, so that the fuzzer also reaches Flush.
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
      decoder.Flush(codes);
      if (decoder.Pending()) abort();
      ++i;
      continue;
    }
    decoder.Feed(data[i], codes);
  }
  decoder.Flush(codes);
  // No byte gives more than two codes, and after a pause nothing is pending.
  if (decoder.Pending() || codes.size() > 2 * size + 2) abort();
  return 0;
}
