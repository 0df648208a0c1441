// Length-limited Huffman codes from symbol counts, in deflate's canonical form (RFC 1951
// 3.2.2).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace graphics {

// The most symbols an alphabet of deflate has: the literals and lengths.
constexpr size_t MaxSymbols = 286;

// The code length of each of at most MaxSymbols symbols for the counts, none above `limit`,
// zero for a symbol never counted; at least two symbols get a code, so that the code is
// always complete.
std::vector<uint8_t> HuffmanLengths(std::span<const uint32_t> counts, int limit);

// Each symbol's canonical code for those lengths, its bits reversed, as deflate writes a
// code from its first bit to its last into the low bits of each byte first.
std::vector<uint16_t> HuffmanCodes(const std::vector<uint8_t>& lengths);

}  // namespace graphics
