// Turns the bytes a terminal sends for key presses into PC key codes.
#pragma once

#include <cstdint>
#include <vector>

namespace graphics {

// Character keys give their byte (Backspace's DEL as 8); cursor, editing and function keys,
// which the terminal sends as escape sequences, give 0 and then the PC scan code. Sequences
// of no key (terminal replies, unknown keys) give nothing, nor do the strings a terminal
// replies in (ESC _ ... ESC \, a kitty graphics answer that came late). An Esc byte may
// begin a sequence, so it stays pending until the next byte or until the caller says no
// byte followed in time.
class KeyDecoder {
 public:
  // Takes one byte; the codes it completes are appended to `codes`.
  void Feed(uint8_t byte, std::vector<uint8_t>& codes);
  // No further byte came in time: what is pending counts as typed keys (a lone Esc is 27).
  void Flush(std::vector<uint8_t>& codes);
  // True while a begun sequence waits for more bytes.
  bool Pending() const { return state_ != State::Ground; }

 private:
  enum class State { Ground, Escape, Csi, Ss3, String, StringEscape };
  // Longest parameter text kept; longer sequences are still consumed but match no key.
  static constexpr int MaxParameters = 16;

  // One function a state: the byte after nothing, after Esc, inside a sequence.
  void FeedGround(uint8_t byte, std::vector<uint8_t>& codes);
  void FeedEscape(uint8_t byte, std::vector<uint8_t>& codes);
  void FeedSequence(uint8_t byte, std::vector<uint8_t>& codes);
  void FeedString(uint8_t byte, std::vector<uint8_t>& codes);
  void FinishCsi(uint8_t final_byte, std::vector<uint8_t>& codes);

  State state_ = State::Ground;
  char parameters_[MaxParameters] = {};
  int parameter_length_ = 0;
  bool overlong_ = false;
};

}  // namespace graphics
