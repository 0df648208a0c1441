// A zlib stream of rows of bytes, such as a PNG's filtered rows, for pictures that are mostly
// runs: run-length matching only, in dynamic (or, where smaller, fixed) Huffman blocks. The
// stream is RFC 1950's (zlib) around RFC 1951's (deflate); sections are cited where used.
#include "graphics/codecs/png/deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "graphics/codecs/png/huffman_code.h"

namespace graphics {
namespace {

// RFC 1951 3.2.5: a match is 3 to 258 bytes long.
constexpr size_t MaxMatch = 258, MinMatch = 3;
constexpr int EndOfBlock = 256, FirstLengthSymbol = 257;
constexpr int LiteralLimit = 15, CodeLengthLimit = 7;
constexpr size_t CodeLengthSymbols = 19;

// A row that repeats the one before it costs a distance of seven extra bits per match of up
// to 258 bytes at these lengths; a longer row is cheaper as runs of one byte, which need none.
constexpr size_t LongestRowBack = 512;

// Blocks are gathered a chunk of tokens at a time; a chunk joins the block where the one
// block is smaller than two, so that a block follows the picture from text to empty space.
// A block is cut at most at MaxBlockTokens, which bounds the memory a huge picture takes.
constexpr size_t ChunkTokens = 512;
constexpr size_t MaxBlockTokens = 64 * ChunkTokens;

// RFC 1951 3.2.5: the length codes 257-285 and the distance codes 0-29, each a base and the
// extra bits that follow it.
constexpr uint16_t LengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DistanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                     33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the block header gives the code-length code's lengths (RFC 1951 3.2.7).
constexpr uint8_t CodeLengthOrder[] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr int RepeatPrevious = 16, RepeatZero = 17, RepeatZeroLong = 18;

// The length code of each match length.
constexpr std::array<uint8_t, MaxMatch + 1> LengthSymbols = [] {
  std::array<uint8_t, MaxMatch + 1> symbols{};
  for (size_t length = MinMatch, symbol = 0; length <= MaxMatch; ++length) {
    if (symbol + 1 < std::size(LengthBase) && length >= LengthBase[symbol + 1]) ++symbol;
    symbols[length] = static_cast<uint8_t>(symbol);
  }
  return symbols;
}();

int DistanceSymbol(size_t distance) {
  int symbol = 0;
  while (symbol + 1 < static_cast<int>(std::size(DistanceBase)) &&
         distance >= DistanceBase[symbol + 1]) {
    ++symbol;
  }
  return symbol;
}

// Deflate's fixed code (RFC 1951 3.2.6), with the lengths of all 288 literals, the two no
// block uses too: the 9-bit codes come after every 8-bit one.
struct FixedCode {
  std::vector<uint8_t> literal = std::vector<uint8_t>(288, 8);
  std::vector<uint8_t> distance = std::vector<uint8_t>(30, 5);
  FixedCode() {
    std::fill(literal.begin() + 144, literal.begin() + 256, 9);
    std::fill(literal.begin() + 256, literal.begin() + 280, 7);
  }
};
const FixedCode& Fixed() {
  static const FixedCode code;
  return code;
}

// One code length of the block header, or a repeat of one with its count.
struct CodeLengthSymbol {
  uint8_t symbol;
  uint8_t extra;  // the repeat count less its least
};

// A block's own code and its header: the lengths, given as runs.
struct DynamicCode {
  std::vector<uint8_t> literal, distance, code_length;
  std::vector<CodeLengthSymbol> header;
  int literals = 0, distances = 0, code_lengths = 0;  // how many the header gives
  uint64_t header_bits = 0;
};

int RepeatExtraBits(int symbol) {
  return symbol == RepeatPrevious ? 2 : symbol == RepeatZero ? 3 : symbol == RepeatZeroLong ? 7 : 0;
}

// The lengths as the header gives them: each, or a run of one repeated (RFC 1951 3.2.7: 16
// repeats the length before 3-6 times, 17 and 18 give 3-10 and 11-138 zeros).
std::vector<CodeLengthSymbol> RunsOfLengths(const std::vector<uint8_t>& lengths) {
  std::vector<CodeLengthSymbol> header;
  header.reserve(lengths.size());
  for (size_t i = 0; i < lengths.size();) {
    const uint8_t length = lengths[i];
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == length) ++run;
    i += run;
    if (length == 0) {
      for (; run >= 11; run -= std::min<size_t>(run, 138)) {
        header.push_back({RepeatZeroLong, static_cast<uint8_t>(std::min<size_t>(run, 138) - 11)});
      }
      if (run >= 3) {
        header.push_back({RepeatZero, static_cast<uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      header.push_back({length, 0});
      for (--run; run >= 3; run -= std::min<size_t>(run, 6)) {
        header.push_back({RepeatPrevious, static_cast<uint8_t>(std::min<size_t>(run, 6) - 3)});
      }
    }
    for (; run > 0; --run) header.push_back({length, 0});
  }
  return header;
}

DynamicCode MakeDynamicCode(std::span<const uint32_t> literal_counts,
                            std::span<const uint32_t> distance_counts) {
  DynamicCode code;
  std::array<uint32_t, MaxSymbols> with_end;
  std::copy(literal_counts.begin(), literal_counts.end(), with_end.begin());
  with_end[EndOfBlock] = 1;
  code.literal = HuffmanLengths(with_end, LiteralLimit);
  code.distance = HuffmanLengths(distance_counts, LiteralLimit);
  code.literals = static_cast<int>(literal_counts.size());
  while (code.literal[code.literals - 1] == 0) --code.literals;
  code.distances = static_cast<int>(distance_counts.size());
  while (code.distance[code.distances - 1] == 0) --code.distances;

  std::vector<uint8_t> lengths(code.literal.begin(), code.literal.begin() + code.literals);
  lengths.insert(lengths.end(), code.distance.begin(), code.distance.begin() + code.distances);
  code.header = RunsOfLengths(lengths);
  std::array<uint32_t, CodeLengthSymbols> counts{};
  for (CodeLengthSymbol s : code.header) ++counts[s.symbol];
  code.code_length = HuffmanLengths(counts, CodeLengthLimit);
  code.code_lengths = CodeLengthSymbols;
  while (code.code_length[CodeLengthOrder[code.code_lengths - 1]] == 0) --code.code_lengths;

  code.header_bits = 5 + 5 + 4 + 3 * code.code_lengths;
  for (CodeLengthSymbol s : code.header) {
    code.header_bits += code.code_length[s.symbol] + RepeatExtraBits(s.symbol);
  }
  return code;
}

// The bits of the tokens counted, with these lengths, the end of the block included.
uint64_t TokenBits(std::span<const uint32_t> literal_counts,
                   std::span<const uint32_t> distance_counts, const std::vector<uint8_t>& literal,
                   const std::vector<uint8_t>& distance) {
  uint64_t bits = literal[EndOfBlock];
  for (size_t s = 0; s < literal_counts.size(); ++s) {
    int extra = s >= FirstLengthSymbol ? LengthExtra[s - FirstLengthSymbol] : 0;
    bits += uint64_t{literal_counts[s]} * (literal[s] + extra);
  }
  for (size_t s = 0; s < distance_counts.size(); ++s) {
    bits += uint64_t{distance_counts[s]} * (distance[s] + DistanceExtra[s]);
  }
  return bits;
}

// A block's code: its own, or the fixed one where that is no larger; and the block's size
// in bits with it, the end of the block included.
struct BlockCode {
  DynamicCode dynamic;
  bool fixed;
  uint64_t bits;
};

BlockCode ChooseCode(std::span<const uint32_t> literal_counts,
                     std::span<const uint32_t> distance_counts) {
  DynamicCode dynamic = MakeDynamicCode(literal_counts, distance_counts);
  const uint64_t own =
      dynamic.header_bits +
      TokenBits(literal_counts, distance_counts, dynamic.literal, dynamic.distance);
  const uint64_t fixed =
      TokenBits(literal_counts, distance_counts, Fixed().literal, Fixed().distance);
  // 3: the bits that start every block, its last-block bit and its type.
  return {std::move(dynamic), fixed <= own, 3 + std::min(own, fixed)};
}

}  // namespace

RowDeflater::RowDeflater(size_t row_length, std::vector<uint8_t>& out)
    : out_(out), row_length_(row_length), row_back_(row_length <= LongestRowBack) {
  // The zlib header (RFC 1950 2.2): deflate with a 32 KiB window, no dictionary, the check
  // bits that make it a multiple of 31, and the fastest level, which it is a hint of.
  out_.insert(out_.end(), {0x78, 0x01});
  if (row_back_) above_.resize(row_length);
  tokens_.reserve(ChunkTokens);
}

void RowDeflater::AddRow(const uint8_t* row) {
  if (row_back_ && !first_row_ && std::memcmp(row, above_.data(), row_length_) == 0) {
    EndRun();
    row_back_length_ += row_length_;
    adler_.Append(above_sum_, row_length_);
    return;
  }
  EndRowBack();
  Adler32 sum = Adler32::Piece();
  for (size_t i = 0; i < row_length_;) {
    // The run's end found a word at a time, as most of a row is one long run.
    const uint8_t value = row[i];
    const uint64_t word_of_value = 0x0101010101010101 * uint64_t{value};
    size_t end = i + 1;
    for (uint64_t word; end + 8 <= row_length_; end += 8) {
      std::memcpy(&word, row + end, 8);
      if (word != word_of_value) break;
    }
    while (end < row_length_ && row[end] == value) ++end;
    sum.AddRun(value, end - i);
    Repeat(value, end - i);
    i = end;
  }
  adler_.Append(sum, row_length_);
  if (row_back_) {
    std::memcpy(above_.data(), row, row_length_);
    above_sum_ = sum;
  }
  first_row_ = false;
}

void RowDeflater::Finish() {
  EndRowBack();
  EndRun();
  EndChunk();
  WriteBlock(tokens_.size(), block_, true);
  // The bits left, the last byte filled with zeros, then the checksum, highest byte first
  // (RFC 1950 2.2).
  for (; bit_count_ > 0; bit_count_ -= 8, bits_ >>= 8) out_.push_back(static_cast<uint8_t>(bits_));
  for (int shift = 24; shift >= 0; shift -= 8) {
    out_.push_back(static_cast<uint8_t>(adler_.Value() >> shift));
  }
}

// `count` bytes of `value`: a run where they repeat the byte before, else a literal first.
void RowDeflater::Repeat(uint8_t value, size_t count) {
  if (value == last_byte_) {
    run_ += count;
    return;
  }
  EndRun();
  Literal(value);
  last_byte_ = value;
  run_ = count - 1;
}

void RowDeflater::EndRun() {
  if (run_ >= MinMatch) {
    Match(Kind::Run, run_);
  } else {
    for (size_t i = 0; i < run_; ++i) Literal(static_cast<uint8_t>(last_byte_));
  }
  run_ = 0;
}

// A single row of one or two bytes is shorter than any match: its bytes go as they are.
void RowDeflater::EndRowBack() {
  if (row_back_length_ == 0) return;
  if (row_back_length_ < MinMatch) {
    for (size_t i = 0; i < row_back_length_; ++i) Repeat(above_[i], 1);
  } else {
    Match(Kind::RowBack, row_back_length_);
    last_byte_ = above_[row_length_ - 1];
  }
  row_back_length_ = 0;
}

void RowDeflater::Literal(uint8_t value) {
  ++chunk_.literal[value];
  Add({value, Kind::Literal});
}

// Matches of at most 258 bytes, the last one never shorter than 3; `length` is at least 3.
void RowDeflater::Match(Kind kind, size_t length) {
  const int distance_symbol = kind == Kind::Run ? 0 : DistanceSymbol(row_length_);
  while (length > 0) {
    size_t piece = length <= MaxMatch ? length : std::min(MaxMatch, length - MinMatch);
    ++chunk_.literal[FirstLengthSymbol + LengthSymbols[piece]];
    ++chunk_.distance[distance_symbol];
    Add({static_cast<uint16_t>(piece), kind});
    length -= piece;
  }
}

void RowDeflater::Add(Token token) {
  tokens_.push_back(token);
  if (tokens_.size() - chunk_start_ == ChunkTokens) EndChunk();
}

// The chunk joins the block, or the block is written and the chunk begins the next.
void RowDeflater::EndChunk() {
  const uint64_t chunk_bits = ChooseCode(chunk_.literal, chunk_.distance).bits;
  Counts joined = block_;
  for (size_t s = 0; s < joined.literal.size(); ++s) joined.literal[s] += chunk_.literal[s];
  for (size_t s = 0; s < joined.distance.size(); ++s) joined.distance[s] += chunk_.distance[s];
  const uint64_t joined_bits =
      chunk_start_ == 0 ? chunk_bits : ChooseCode(joined.literal, joined.distance).bits;
  if (chunk_start_ > 0 &&
      (joined_bits > block_bits_ + chunk_bits || tokens_.size() > MaxBlockTokens)) {
    WriteBlock(chunk_start_, block_, false);
    tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<ptrdiff_t>(chunk_start_));
    block_ = chunk_;
    block_bits_ = chunk_bits;
  } else {
    block_ = joined;
    block_bits_ = joined_bits;
  }
  chunk_start_ = tokens_.size();
  chunk_ = Counts();
}

// The tokens before `end` as one block: its header (RFC 1951 3.2.3), then for its own code
// the code lengths (3.2.7), then the tokens.
void RowDeflater::WriteBlock(size_t end, const Counts& counts, bool last) {
  const BlockCode chosen = ChooseCode(counts.literal, counts.distance);
  const DynamicCode& code = chosen.dynamic;
  PutBits(last ? 1 : 0, 1);
  PutBits(chosen.fixed ? 1 : 2, 2);
  if (chosen.fixed) {
    WriteTokens(end, Fixed().literal, Fixed().distance);
    return;
  }
  PutBits(code.literals - FirstLengthSymbol, 5);
  PutBits(code.distances - 1, 5);
  PutBits(code.code_lengths - 4, 4);
  for (int i = 0; i < code.code_lengths; ++i) PutBits(code.code_length[CodeLengthOrder[i]], 3);
  const std::vector<uint16_t> codes = HuffmanCodes(code.code_length);
  for (CodeLengthSymbol s : code.header) {
    PutBits(codes[s.symbol], code.code_length[s.symbol]);
    PutBits(s.extra, RepeatExtraBits(s.symbol));
  }
  WriteTokens(end, code.literal, code.distance);
}

void RowDeflater::WriteTokens(size_t end, const std::vector<uint8_t>& literal_lengths,
                              const std::vector<uint8_t>& distance_lengths) {
  const std::vector<uint16_t> literal = HuffmanCodes(literal_lengths);
  const std::vector<uint16_t> distance = HuffmanCodes(distance_lengths);
  const int back_symbol = DistanceSymbol(row_length_);
  for (size_t i = 0; i < end; ++i) {
    const Token token = tokens_[i];
    if (token.kind == Kind::Literal) {
      PutBits(literal[token.value], literal_lengths[token.value]);
      continue;
    }
    const int length = LengthSymbols[token.value], symbol = FirstLengthSymbol + length;
    PutBits(literal[symbol], literal_lengths[symbol]);
    PutBits(token.value - LengthBase[length], LengthExtra[length]);
    const int d = token.kind == Kind::Run ? 0 : back_symbol;
    PutBits(distance[d], distance_lengths[d]);
    if (token.kind == Kind::RowBack) {
      PutBits(static_cast<uint32_t>(row_length_ - DistanceBase[d]), DistanceExtra[d]);
    }
  }
  PutBits(literal[EndOfBlock], literal_lengths[EndOfBlock]);
}

// Deflate packs its bits from the low end of each byte (RFC 1951 3.1.1); they go out four
// bytes at a time, as no value put is longer than 16 bits.
void RowDeflater::PutBits(uint32_t value, int count) {
  bits_ |= uint64_t{value} << bit_count_;
  bit_count_ += count;
  if (bit_count_ < 32) return;
  const uint8_t bytes[] = {static_cast<uint8_t>(bits_), static_cast<uint8_t>(bits_ >> 8),
                           static_cast<uint8_t>(bits_ >> 16), static_cast<uint8_t>(bits_ >> 24)};
  out_.insert(out_.end(), std::begin(bytes), std::end(bytes));
  bits_ >>= 32;
  bit_count_ -= 32;
}

}  // namespace graphics
