// A zlib stream of rows of bytes, such as a PNG's filtered rows, for pictures that are mostly
// runs: run-length matching only, in dynamic (or, where smaller, fixed) Huffman blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/codecs/png/adler32.h"
#include "graphics/codecs/png/huffman_code.h"

namespace graphics {

// Takes the rows one at a time, so that the picture is never held whole, and appends the
// stream to `out` as it goes.
class RowDeflater {
 public:
  RowDeflater(size_t row_length, std::vector<uint8_t>& out);

  void AddRow(const uint8_t* row);
  // The last block and the checksum; no row may follow.
  void Finish();

 private:
  enum class Kind : uint8_t { Literal, Run, RowBack };  // matches one byte, one row back
  struct Token {
    uint16_t value;  // the byte, or the match's length
    Kind kind;
  };
  static constexpr size_t DistanceSymbols = 30;
  struct Counts {
    std::array<uint32_t, MaxSymbols> literal{};  // the literals and the lengths
    std::array<uint32_t, DistanceSymbols> distance{};
  };

  void Repeat(uint8_t value, size_t count);
  void EndRun();
  void EndRowBack();
  void Literal(uint8_t value);
  void Match(Kind kind, size_t length);
  void Add(Token token);
  void EndChunk();
  void WriteBlock(size_t end, const Counts& counts, bool last);
  void WriteTokens(size_t end, const std::vector<uint8_t>& literal_lengths,
                   const std::vector<uint8_t>& distance_lengths);
  void PutBits(uint32_t value, int count);

  std::vector<uint8_t>& out_;
  const size_t row_length_;
  const bool row_back_;         // whether a row that repeats the one before is matched whole
  std::vector<uint8_t> above_;  // the row before, while rows are matched whole
  Adler32 above_sum_ = Adler32::Piece();
  bool first_row_ = true;

  int last_byte_ = -1;          // of the bytes taken so far; -1 before the first
  size_t run_ = 0;              // bytes after it that repeat it, not yet matched
  size_t row_back_length_ = 0;  // bytes that repeat the row before them, not yet matched

  std::vector<Token> tokens_;  // the block being gathered, then the chunk that may join it
  size_t chunk_start_ = 0;
  Counts block_, chunk_;
  uint64_t block_bits_ = 0;

  Adler32 adler_;
  uint64_t bits_ = 0;
  int bit_count_ = 0;
};

}  // namespace graphics
