// Lines on standard error: outside values made safe to show on a terminal.
#include <gtest/gtest.h>

#include "runtime/complaint.h"
#include "tests/support/child_process.h"

namespace {

// Checks how text from outside is escaped before it reaches a terminal, and how a complaint line
// is built from it. Escaping is tested directly on a table; complaints run in a child, whose
// standard error is captured.
struct PrintableCase {
  const char* name;
  std::string value;
  std::string shown;
};

TEST(ComplaintTest, PrintableEscapesWhatATerminalWouldAct) {
  // Valid UTF-8 alone is not enough to be kept: c2 9b is U+009B, a C1 control, and is escaped,
  // while c2 a0, just past that range, stays. The literal is split before "2J" because the hex
  // escape would otherwise take in the 2. The nul row gives its length, or the string would end at
  // "a".
  const PrintableCase cases[] = {
      {"plain", "/tmp/charts", "/tmp/charts"},
      {"escape sequence", "\x1b[31mred", "\\x1b[31mred"},
      {"line end and tab", "a\r\nb\t", "a\\x0d\\x0ab\\x09"},
      {"delete", "x\x7f", "x\\x7f"},
      {"utf-8 kept", "Слишком €𝄞", "Слишком €𝄞"},
      {"c1 control", "\xc2\x9b" "2J", "\\xc2\\x9b2J"},
      {"c1 end kept", "\xc2\xa0", "\xc2\xa0"},
      {"lone continuation", "\x80", "\\x80"},
      {"overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"cut short", "ab\xe2\x82", "ab\\xe2\\x82"},
      {"nul", std::string("a\0b", 3), "a\\x00b"},
  };
  for (const PrintableCase& c : cases) {
    EXPECT_EQ(runtime::Printable(c.value), c.shown) << c.name;
  }
}

TEST(ComplaintTest, LineNamesTheProgramOnStandardError) {
  auto result = testing_support::RunInChild([] { runtime::Complain("it failed"); });
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, std::string(program_invocation_short_name) + ": it failed\n");
}

// The name is the caller's to choose (exec -a): it must not set the terminal's title.
TEST(ComplaintTest, ProgramNameIsMadeSafe) {
  auto result = testing_support::RunInChild([] {
    static char name[] = "\x1b]0;owned\a\xff";
    // Replaced only in the child, so the test process keeps its own name.
    program_invocation_short_name = name;
    runtime::Complain("it failed");
  });
  EXPECT_EQ(result.errors, "\\x1b]0;owned\\x07\\xff: it failed\n");
}

}  // namespace
