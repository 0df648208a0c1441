// The terminal's answers taken out of its input, and what is left of it for the keys.
#include "graphics/devices/terminal/terminal_probe.h"

#include <gtest/gtest.h>

namespace graphics {
namespace {

// Checks how a terminal's replies are separated from the keys typed around them. TakeAnswers gets
// the raw input, fills a TerminalAnswers from the replies it knows, and returns the remaining
// bytes in their order, which are still to be read as keys. An incomplete reply also stays in what
// is returned, so that it can be completed by later input. The last test builds a reply from the
// program's own query, so that the query and the recognition of its answer cannot drift apart.
struct AnswerCase {
  const char* name;
  std::string bytes;
  std::string left;
  TerminalAnswers expected;
};

TerminalAnswers Answers(bool answered, bool sixel, bool kitty, int cw = 0, int ch = 0,
                        int ww = 0, int wh = 0, int gw = 0, int gh = 0) {
  // The values are matched by position, so this order has to follow the fields of TerminalAnswers.
  return {answered, sixel, kitty, cw, ch, ww, wh, gw, gh};
}

TEST(TerminalProbeTest, AnswersAreTakenOutAndTheRestIsLeft) {
  // The replies give the height before the width: 6;19;9t is a cell 9 wide and 19 high. Only the
  // attributes reply, ending in c, sets `answered`; the last row has a size but no such reply, so
  // it stays false. Sixel needs a parameter that is exactly 4, which 40 is not.
  const AnswerCase cases[] = {
      {"xterm as a vt340: everything",
       "\x1b[6;19;9t\x1b[4;456;720t\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28c", "",
       Answers(true, true, false, 9, 19, 720, 456, 1000, 1000)},
      {"kitty: no sixel, no graphics limit", "\x1b[6;17;8t\x1b[4;408;640t\x1b[?62;c", "",
       Answers(true, false, false, 8, 17, 640, 408)},
      {"the graphics limit refused", "\x1b[?2;1;0S\x1b[?62c", "", Answers(true, false, false)},
      {"parameter 40 is no sixel", "\x1b[?64;40c", "", Answers(true, false, false)},
      {"keys typed before, between and after",
       "a\x1b[A\x1b[6;20;10tb\x1b[?62cc", "a\x1b[Abc", Answers(true, false, false, 10, 20)},
      {"an answer not complete yet stays", "\x1b[6;19", "\x1b[6;19", Answers(false, false, false)},
      {"a lone Esc stays", "\x1b", "\x1b", Answers(false, false, false)},
      {"other sequences stay as keys", "\x1b[15~\x1b[1;5C\x1b[2;3;4t",
       "\x1b[15~\x1b[1;5C\x1b[2;3;4t", Answers(false, false, false)},
      {"kitty: its graphics answer before the attributes",
       "\x1b[6;17;8t\x1b[4;408;640t\x1b_Gi=31;OK\x1b\\\x1b[?62;c", "",
       Answers(true, false, true, 8, 17, 640, 408)},
      {"a kitty graphics error is no kitty", "\x1b_Gi=31;EINVAL:bad format\x1b\\\x1b[?62;4c", "",
       Answers(true, true, false)},
      {"a kitty answer not complete yet stays", "\x1b_Gi=31;O", "\x1b_Gi=31;O",
       Answers(false, false, false)},
      {"keys around the kitty answer", "x\x1b_Gi=31;OK\x1b\\y\x1b[?62cz", "xyz",
       Answers(true, false, true)},
      {"huge numbers are capped", "\x1b[6;99999999999999999999;1t", "",
       Answers(false, false, false, 1, 1 << 20)},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each row, so that nothing told in one row shows up in the next.
    TerminalAnswers answers;
    EXPECT_EQ(TakeAnswers(c.bytes, answers), c.left);
    EXPECT_EQ(answers.answered, c.expected.answered);
    EXPECT_EQ(answers.sixel, c.expected.sixel);
    EXPECT_EQ(answers.kitty, c.expected.kitty);
    EXPECT_EQ(answers.cell_width, c.expected.cell_width);
    EXPECT_EQ(answers.cell_height, c.expected.cell_height);
    EXPECT_EQ(answers.window_width, c.expected.window_width);
    EXPECT_EQ(answers.window_height, c.expected.window_height);
    EXPECT_EQ(answers.graphics_width, c.expected.graphics_width);
    EXPECT_EQ(answers.graphics_height, c.expected.graphics_height);
  }
}

// A kitty answers the graphics query with the image id the query gave.
TEST(TerminalProbeTest, AKittyAnswerToTheOwnQueryIsKnown) {
  std::string questions = TerminalQuestions();
  size_t query = questions.find("\x1b_G");
  ASSERT_NE(query, std::string::npos);
  // The search starts at the graphics query, so an earlier "i=" cannot match, and the 2 skips "i="
  // itself. The id is read up to the next comma, so the query must have one after it.
  size_t id = questions.find("i=", query) + 2;
  std::string answer = "\x1b_Gi=" + questions.substr(id, questions.find(',', id) - id) +
                       ";OK\x1b\\\x1b[?62;c";
  TerminalAnswers answers;
  EXPECT_EQ(TakeAnswers(answer, answers), "");
  EXPECT_TRUE(answers.kitty) << answer;
  // The attributes reply is what sets `answered`, so asking for it last lets the other replies
  // come before it.
  EXPECT_TRUE(questions.ends_with("\x1b[c")) << "the attributes last";
}

}  // namespace
}  // namespace graphics
