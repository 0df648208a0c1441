// Turns the bytes a terminal sends for key presses into PC key codes.
#include "graphics/devices/terminal/terminal_keys.h"

#include "graphics/core/pc_keys.h"

namespace graphics {
namespace {

using namespace pc_keys;

// What the terminal's Backspace key sends.
constexpr uint8_t DeleteCharacter = 127;

void TwoCodes(uint8_t scan, std::vector<uint8_t>& codes) {
  codes.push_back(0);
  codes.push_back(scan);
}

// The final letter of a cursor or F1-F4 sequence (after "ESC [" with any modifiers, or "ESC O").
uint8_t ScanOfLetter(uint8_t letter) {
  switch (letter) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': return F1;
    case 'Q': return F1 + 1;
    case 'R': return F1 + 2;
    case 'S': return F1 + 3;
    default: return 0;
  }
}

// The number of an "ESC [ n ~" sequence (VT220 editing and function keys).
uint8_t ScanOfTildeNumber(int n) {
  switch (n) {
    case 1: case 7: return Home;
    case 2: return Insert;
    case 3: return Delete;
    case 4: case 8: return End;
    case 5: return PageUp;
    case 6: return PageDown;
    case 11: case 12: case 13: case 14: case 15: return static_cast<uint8_t>(F1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<uint8_t>(F1 + 5 + n - 17);
    case 23: return F11;
    case 24: return F12;
    default: return 0;
  }
}

}  // namespace

void KeyDecoder::Feed(uint8_t byte, std::vector<uint8_t>& codes) {
  switch (state_) {
    case State::Ground: return FeedGround(byte, codes);
    case State::Escape: return FeedEscape(byte, codes);
    case State::Csi:
    case State::Ss3: return FeedSequence(byte, codes);
    case State::String:
    case State::StringEscape: return FeedString(byte, codes);
  }
}

void KeyDecoder::FeedGround(uint8_t byte, std::vector<uint8_t>& codes) {
  if (byte == Escape) {
    state_ = State::Escape;
  } else {
    codes.push_back(byte == DeleteCharacter ? Backspace : byte);
  }
}

void KeyDecoder::FeedEscape(uint8_t byte, std::vector<uint8_t>& codes) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::Csi : State::Ss3;
    parameter_length_ = 0;
    overlong_ = false;
    return;
  }
  if (byte == '_') {
    state_ = State::String;
    parameter_length_ = 0;
    return;
  }
  // Esc and then a key the terminal did not join to it (Alt+key, or Esc typed twice).
  codes.push_back(Escape);
  state_ = State::Ground;
  FeedGround(byte, codes);
}

void KeyDecoder::FeedSequence(uint8_t byte, std::vector<uint8_t>& codes) {
  bool final = byte >= 0x40 && byte <= 0x7E;
  if (state_ == State::Csi && parameter_length_ == 1 && parameters_[0] == '[') {
    // The Linux console sends F1-F5 as "ESC [ [ A" to "ESC [ [ E".
    if (byte >= 'A' && byte <= 'E') TwoCodes(static_cast<uint8_t>(F1 + byte - 'A'), codes);
    if (final) {
      state_ = State::Ground;
      return;
    }
  } else if (state_ == State::Csi && parameter_length_ == 0 && byte == '[') {
    parameters_[parameter_length_++] = '[';
    return;
  } else if (byte >= 0x20 && byte <= 0x3F) {
    if (parameter_length_ < MaxParameters) {
      parameters_[parameter_length_++] = static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  } else if (final) {
    if (state_ == State::Csi) {
      FinishCsi(byte, codes);
    } else if (byte == 'M') {
      codes.push_back(Enter);  // Enter on the keypad in application mode
    } else if (uint8_t scan = ScanOfLetter(byte)) {
      TwoCodes(scan, codes);
    }
    state_ = State::Ground;
    return;
  }
  // A control or 8-bit byte cannot be part of the sequence: drop it and start afresh.
  state_ = State::Ground;
  FeedGround(byte, codes);
}

// Everything up to the string terminator is dropped; an Esc that begins anything else ends
// the string unfinished.
void KeyDecoder::FeedString(uint8_t byte, std::vector<uint8_t>& codes) {
  if (state_ == State::StringEscape) {
    state_ = State::Escape;
    if (byte == '\\') {
      state_ = State::Ground;
    } else {
      FeedEscape(byte, codes);
    }
    return;
  }
  parameter_length_ = 1;  // the string is no longer empty
  if (byte == Escape) state_ = State::StringEscape;
}

void KeyDecoder::Flush(std::vector<uint8_t>& codes) {
  // Esc alone, or Alt with '[', 'O' or '_': nothing followed that would make it a sequence.
  if (state_ == State::Escape) codes.push_back(Escape);
  if ((state_ == State::Csi || state_ == State::Ss3 || state_ == State::String) &&
      parameter_length_ == 0) {
    codes.push_back(Escape);
    codes.push_back(state_ == State::Csi ? '[' : state_ == State::Ss3 ? 'O' : '_');
  }
  state_ = State::Ground;
}

void KeyDecoder::FinishCsi(uint8_t final_byte, std::vector<uint8_t>& codes) {
  // Sequences with private markers are terminal replies (device attributes, mouse), no keys.
  if (overlong_) return;
  if (parameter_length_ > 0 && parameters_[0] >= '<' && parameters_[0] <= '?') return;
  if (final_byte == '~') {
    int n = 0;
    for (int i = 0; i < parameter_length_ && parameters_[i] != ';'; ++i) {
      if (parameters_[i] < '0' || parameters_[i] > '9') return;
      // No key's number has four digits: a longer one stops growing, so it cannot overflow,
      // and still matches no key.
      if (n < 1000) n = n * 10 + (parameters_[i] - '0');
    }
    if (uint8_t scan = ScanOfTildeNumber(n)) TwoCodes(scan, codes);
    return;
  }
  if (final_byte == 'Z') {
    TwoCodes(ShiftTab, codes);
    return;
  }
  if (uint8_t scan = ScanOfLetter(final_byte)) TwoCodes(scan, codes);
}

}  // namespace graphics
