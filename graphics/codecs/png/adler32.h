// Adler-32, the zlib stream's checksum (RFC 1950 2.2 and 9), taken a run of equal bytes at
// a time.
#pragma once

#include <cstdint>

namespace graphics {

// The checksum of the bytes so far; a default one starts a stream. A run costs the same
// whatever its length, as the filtered rows of a chart are mostly long runs of zeros.
struct Adler32 {
  static constexpr uint64_t Modulus = 65521;

  uint64_t a = 1;  // 1 + the sum of the bytes
  uint64_t b = 0;  // the sum of a after each byte

  // The checksum of a piece alone, to be appended (where it repeats, more than once).
  static Adler32 Piece() { return {0, 0}; }

  // `count` more bytes of `value`: each adds value to a, and b gains each of the a's.
  void AddRun(uint8_t value, uint64_t count) {
    const uint64_t triangle = count * (count + 1) / 2 % Modulus;  // no overflow below 2^32 bytes
    b = (b + count % Modulus * a + value * triangle) % Modulus;
    a = (a + value * (count % Modulus)) % Modulus;
  }

  // The bytes of a piece of `length` bytes whose own checksum, from Piece(), is `piece`.
  void Append(const Adler32& piece, uint64_t length) {
    b = (b + length % Modulus * a + piece.b) % Modulus;
    a = (a + piece.a) % Modulus;
  }

  uint32_t Value() const { return static_cast<uint32_t>(b << 16 | a); }
};

}  // namespace graphics
