// Escape sequences and plain bytes from a terminal, decoded into PC key codes.
#include "graphics/devices/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace graphics {
namespace {

// Feeds byte strings to a KeyDecoder and compares the key codes that come out. Decode runs a table
// row through a fresh decoder, ending with Flush where the row asks for a pause, and the
// parameterized test turns each row into a test of its own. The pause matters because Esc is both
// a key and the start of a sequence, so the decoder holds it back until more bytes or a Flush
// settle which it was. The last test steps one decoder by hand to watch Pending between bytes.
struct KeyCase {
  const char* name;
  std::string bytes;
  bool flush;  // true: the bytes were followed by a pause
  std::vector<uint8_t> codes;
};

std::vector<uint8_t> Decode(const std::string& bytes, bool flush) {
  KeyDecoder decoder;
  std::vector<uint8_t> codes;
  // Going through unsigned char makes a byte such as 0xC3 arrive as 195 even where plain char is
  // signed.
  for (unsigned char byte : bytes) decoder.Feed(byte, codes);
  if (flush) decoder.Flush(codes);
  return codes;
}

// Cursor, editing and function keys give a 0 and then a second code, so Esc [ A is 0, 72; a
// modifier parameter is dropped, so Esc [ 1 ; 5 A is 0, 72 as well. When adding a row, mind that a
// hex escape takes in every hex digit after it: a letter from A to F straight after the Esc needs
// a split literal.
const KeyCase Cases[] = {
    {"letters_and_digits", "aZ7", false, {'a', 'Z', '7'}},
    {"enter_tab_space", "\r\t ", false, {13, 9, 32}},
    {"ctrl_c_and_ctrl_a", "\x03\x01", false, {3, 1}},
    {"delete_byte_is_backspace", "\x7f\x08", false, {8, 8}},
    {"eight_bit_bytes_pass", "\xc3\xa9", false, {0xC3, 0xA9}},
    {"lone_escape_after_pause", "\x1b", true, {27}},
    {"escape_waits_for_more", "\x1b", false, {}},
    {"escape_twice", "\x1b\x1b", true, {27, 27}},
    {"alt_letter", "\x1bx", false, {27, 'x'}},
    {"alt_bracket_after_pause", "\x1b[", true, {27, '['}},
    {"alt_shift_o_after_pause", "\x1bO", true, {27, 'O'}},
    {"cursor_keys_csi", "\x1b[A\x1b[B\x1b[C\x1b[D", false, {0, 72, 0, 80, 0, 77, 0, 75}},
    {"cursor_keys_ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", false, {0, 72, 0, 80, 0, 77, 0, 75}},
    {"home_end", "\x1b[H\x1b[F\x1bOH\x1bOF", false, {0, 71, 0, 79, 0, 71, 0, 79}},
    {"editing_keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~", false,
     {0, 71, 0, 82, 0, 83, 0, 79, 0, 73, 0, 81}},
    {"rxvt_home_end", "\x1b[7~\x1b[8~", false, {0, 71, 0, 79}},
    {"f1_to_f4_ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", false, {0, 59, 0, 60, 0, 61, 0, 62}},
    {"f1_to_f5_vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", false,
     {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
    {"f6_to_f12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~", false,
     {0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, 133, 0, 134}},
    {"linux_console_f1_f5", "\x1b[[A\x1b[[E", false, {0, 59, 0, 63}},
    {"modified_keys_keep_their_code", "\x1b[1;5A\x1b[1;2P\x1b[3;5~", false, {0, 72, 0, 59, 0, 83}},
    {"shift_tab", "\x1b[Z", false, {0, 15}},
    {"keypad_enter_application_mode", "\x1bOM", false, {13}},
    {"unknown_tilde_number", "\x1b[99~x", false, {'x'}},
    {"terminal_reply_private", "\x1b[?62;c\x1b[>1;2c", false, {}},
    {"mouse_report_is_dropped", "\x1b[<0;10;20M", false, {}},
    {"overlong_sequence_consumed", "\x1b[11111111111111111111111111111111~q", false, {'q'}},
    {"huge_number_no_overflow", "\x1b[99999999999999~", false, {}},
    {"control_byte_breaks_sequence", "\x1b[1\x03", false, {3}},
    {"escape_restarts_sequence", "\x1b[1\x1b[A", false, {0, 72}},
    {"partial_sequence_dropped_on_pause", "\x1b[1;5", true, {}},
    {"key_after_sequence", "\x1b[Aq", false, {0, 72, 'q'}},
    {"kitty_reply_is_dropped", "\x1b_Gi=31;OK\x1b\\q", false, {'q'}},
    {"alt_underscore_after_pause", "\x1b_", true, {27, '_'}},
    {"partial_reply_dropped_on_pause", "\x1b_Gi=31;O", true, {}},
    {"escape_ends_an_unfinished_reply", "\x1b_Gi\x1b[A", false, {0, 72}},
};

// Test names show the case, not its bytes.
void PrintTo(const KeyCase& key_case, std::ostream* out) { *out << key_case.name; }

class KeyDecoderTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTest, GivesTheCodes) {
  EXPECT_EQ(Decode(GetParam().bytes, GetParam().flush), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoderTest, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<KeyCase>& test) { return test.param.name; });

TEST(KeyDecoder, PendingOnlyInsideASequence) {
  KeyDecoder decoder;
  std::vector<uint8_t> codes;
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed(27, codes);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('[', codes);
  EXPECT_TRUE(decoder.Pending());
  // The final letter completes the sequence, so nothing is held back any more.
  decoder.Feed('A', codes);
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed(27, codes);
  // No byte follows this Esc, so only the Flush can end the waiting.
  decoder.Flush(codes);
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace graphics
