// Length-limited Huffman codes from symbol counts, in deflate's canonical form (RFC 1951
// 3.2.2).
#include "graphics/codecs/png/huffman_code.h"

#include <algorithm>
#include <array>

namespace graphics {

std::vector<uint8_t> HuffmanLengths(std::span<const uint32_t> counts, int limit) {
  // The counted symbols, rarest first, each as its count above its number, which sorts them
  // fastest; an uncounted one joins a lone symbol, as a code of one symbol would be
  // incomplete. Fixed arrays, as a block's size is reckoned often.
  std::array<uint64_t, MaxSymbols> leaves;
  size_t n = 0;
  for (size_t s = 0; s < counts.size(); ++s) {
    if (counts[s] > 0) leaves[n++] = uint64_t{counts[s]} << 16 | s;
  }
  for (size_t s = 0; n < 2; ++s) {
    if (counts[s] == 0) leaves[n++] = s;
  }
  std::sort(leaves.begin(), leaves.begin() + n);

  // The Huffman tree: the leaves in that order, then the joined nodes, which come out in
  // rising weight, so that the two lightest are always at the front of one or the other.
  const size_t root = 2 * n - 2;
  std::array<uint64_t, 2 * MaxSymbols> weight;
  std::array<uint16_t, 2 * MaxSymbols> parent;
  for (size_t i = 0; i < n; ++i) weight[i] = leaves[i] >> 16;
  size_t leaf = 0, joined = n;
  for (size_t next = n; next <= root; ++next) {
    weight[next] = 0;
    for (int child = 0; child < 2; ++child) {
      bool take_leaf = leaf < n && (joined == next || weight[leaf] <= weight[joined]);
      size_t taken = take_leaf ? leaf++ : joined++;
      weight[next] += weight[taken];
      parent[taken] = static_cast<uint16_t>(next);
    }
  }
  std::array<int, 2 * MaxSymbols> depth;
  depth[root] = 0;
  for (size_t i = root; i-- > 0;) depth[i] = depth[parent[i]] + 1;

  // How many codes have each length, the deeper ones lifted to the limit; then, while that
  // oversubscribes the code, one longest code goes and a shorter one is split in two.
  std::array<uint32_t, 16> per_length{};  // no limit lies above deflate's 15
  for (size_t i = 0; i < n; ++i) ++per_length[std::min(depth[i], limit)];
  uint64_t kraft = 0;  // in units of 2^-limit
  for (int length = 1; length <= limit; ++length) {
    kraft += uint64_t{per_length[length]} << (limit - length);
  }
  for (; kraft > uint64_t{1} << limit; --kraft) {
    --per_length[limit];
    for (int length = limit - 1; length > 0; --length) {
      if (per_length[length] > 0) {
        --per_length[length];
        per_length[length + 1] += 2;
        break;
      }
    }
  }

  // The longest codes to the rarest symbols.
  std::vector<uint8_t> lengths(counts.size(), 0);
  size_t next = 0;
  for (int length = limit; length > 0; --length) {
    for (uint32_t k = 0; k < per_length[length]; ++k) {
      lengths[leaves[next++] & 0xFFFF] = static_cast<uint8_t>(length);
    }
  }
  return lengths;
}

// RFC 1951 3.2.2: the codes of each length are consecutive, in the symbols' order, and
// follow on from the shorter ones.
std::vector<uint16_t> HuffmanCodes(const std::vector<uint8_t>& lengths) {
  constexpr int MaxLength = 15;
  uint16_t per_length[MaxLength + 1] = {};
  for (uint8_t length : lengths) ++per_length[length];
  per_length[0] = 0;
  uint16_t next_code[MaxLength + 1] = {};
  for (int length = 1, code = 0; length <= MaxLength; ++length) {
    code = (code + per_length[length - 1]) << 1;
    next_code[length] = static_cast<uint16_t>(code);
  }
  std::vector<uint16_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s) {
    int length = lengths[s];
    if (length == 0) continue;
    unsigned code = next_code[length]++, reversed = 0;
    for (int bit = 0; bit < length; ++bit) reversed |= (code >> bit & 1) << (length - 1 - bit);
    codes[s] = static_cast<uint16_t>(reversed);
  }
  return codes;
}

}  // namespace graphics
