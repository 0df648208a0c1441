// The terminal device's choices: the drawing, from what was asked, what the terminal answered
// or what its type is known for; the symbols' colours; the largest image it sends.
#include "graphics/devices/terminal/terminal_drawing.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace graphics {
namespace {

// Table-driven checks of three choices: ChooseDrawing, ChooseColours and ImageLimit. Each test
// fills in the answers and type traits a terminal would give, calls one function per row and names
// the failing row. Only the drawing choice also depends on the process environment, through TMUX,
// so that test sets or clears the variable before each call and clears it at the end.
TerminalAnswers Answered(bool sixel, bool kitty) {
  TerminalAnswers answers;
  // Set even when both flags are false: a terminal that answered "neither" gets symbols although
  // its type has kitty images, while a silent one is judged by its type.
  answers.answered = true;
  answers.sixel = sixel;
  answers.kitty = kitty;
  return answers;
}

TerminalTypeTraits Known(bool kitty_images, bool sixels) {
  TerminalTypeTraits type;
  type.kitty_images = kitty_images;
  type.sixels = sixels;
  return type;
}

// One row of the drawing table. in_tmux is not an argument of ChooseDrawing; the loop turns it
// into the TMUX variable.
struct DrawingCase {
  const char* name;
  TerminalDrawing asked;
  TerminalAnswers answers;
  TerminalTypeTraits type;
  bool in_tmux;
  Drawing expected;
};

// The rows follow the precedence: an explicit request wins even over silence or tmux, then an
// answer, with kitty before sixel when both are offered, and last the type. Inside tmux an answer
// still counts but the type does not, so a silent terminal there gets symbols.
TEST(TerminalDrawingTest, AskedThenAnsweredThenGuessedFromTheTypeOutsideTmux) {
  const TerminalAnswers silent;
  const DrawingCase cases[] = {
      {"symbols asked of a kitty", TerminalDrawing::Symbols, Answered(false, true),
       Known(true, false), false, Drawing::Symbols},
      {"sixel asked of a silent terminal", TerminalDrawing::Sixel, silent, Known(false, false),
       false, Drawing::Sixel},
      {"kitty asked inside tmux", TerminalDrawing::Kitty, silent, Known(false, false), true,
       Drawing::Kitty},
      {"kitty answered", TerminalDrawing::Guess, Answered(true, true), Known(false, false), false,
       Drawing::Kitty},
      {"sixel answered", TerminalDrawing::Guess, Answered(true, false), Known(true, false), false,
       Drawing::Sixel},
      {"answered neither, the type has kitty", TerminalDrawing::Guess, Answered(false, false),
       Known(true, true), false, Drawing::Symbols},
      {"kitty answered inside tmux", TerminalDrawing::Guess, Answered(false, true),
       Known(false, false), true, Drawing::Kitty},
      {"silent inside tmux: symbols, whatever the type", TerminalDrawing::Guess, silent,
       Known(true, true), true, Drawing::Symbols},
      {"silent, a kitty type", TerminalDrawing::Guess, silent, Known(true, true), false,
       Drawing::Kitty},
      {"silent, a sixel type", TerminalDrawing::Guess, silent, Known(false, true), false,
       Drawing::Sixel},
      {"silent, a type of neither", TerminalDrawing::Guess, silent, Known(false, false), false,
       Drawing::Symbols},
  };
  for (const DrawingCase& c : cases) {
    // Both branches act, so no row inherits TMUX from the row before or from the shell that
    // started the test.
    if (c.in_tmux) {
      setenv("TMUX", "/tmp/tmux-1000/default,1,0", 1);
    } else {
      unsetenv("TMUX");
    }
    EXPECT_EQ(ChooseDrawing(c.asked, c.answers, c.type), c.expected) << c.name;
  }
  unsetenv("TMUX");
}

// Direct colour wins whether or not 256 colours are also claimed, and 16 is what remains when the
// type claims neither.
TEST(TerminalDrawingTest, SymbolColoursFallFromDirectTo256To16) {
  struct Case {
    bool direct, colours_256;
    SymbolColours expected;
  } cases[] = {
      {true, true, SymbolColours::Direct},
      {true, false, SymbolColours::Direct},
      {false, true, SymbolColours::Indexed256},
      {false, false, SymbolColours::Indexed16},
  };
  for (const Case& c : cases) {
    TerminalTypeTraits type;
    type.direct_colour = c.direct;
    type.colours_256 = c.colours_256;
    EXPECT_EQ(ChooseColours(type), c.expected) << c.direct << c.colours_256;
  }
}

// Each side is capped by itself: 100000 x 800 becomes 16384 x 800. A limit with one side 0 is
// dropped whole, so 1000 x 0 gives 16384 x 16384, not 1000 x 16384. For kitty the told size is
// ignored.
TEST(TerminalDrawingTest, TheSixelLimitToldIsKeptWithinTheMostPixels) {
  struct Case {
    const char* name;
    Drawing drawing;
    int graphics_width, graphics_height;
    std::array<int, 2> expected;
  } cases[] = {
      {"sixel, limit told", Drawing::Sixel, 1000, 800, {1000, 800}},
      {"sixel, limit beyond the most", Drawing::Sixel, 100000, 800, {16384, 800}},
      {"sixel, limit half told", Drawing::Sixel, 1000, 0, {16384, 16384}},
      {"sixel, no limit", Drawing::Sixel, 0, 0, {16384, 16384}},
      {"kitty: a sixel limit is not its own", Drawing::Kitty, 1000, 800, {16384, 16384}},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    answers.graphics_width = c.graphics_width;
    answers.graphics_height = c.graphics_height;
    PixelSize limit = ImageLimit(c.drawing, answers);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // array's type and braces.
    EXPECT_EQ((std::array<int, 2>{limit.width, limit.height}), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace graphics
