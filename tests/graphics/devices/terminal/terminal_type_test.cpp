// Which terminal types the terminal device refuses before writing to them, with a terminfo
// entry of its own that has no cursor addressing.
#include "graphics/devices/terminal/terminal_type.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "tests/support/temporary_folder.h"

namespace {

struct TypeCase {
  std::optional<std::string> term;  // nullopt: TERM unset
  std::string why;
};

const TypeCase TypeCases[] = {
    {std::nullopt, "it cannot address the screen (TERM=)"},
    {"", "it cannot address the screen (TERM=)"},
    {"dumb", "it cannot address the screen (TERM=dumb)"},
    {"varhist-no-cursor", "it cannot address the screen (TERM=varhist-no-cursor)"},
    {"xterm", ""},
    {"vt100", ""},
    {"no-such-terminal-type", ""},
};

TEST(TerminalTypeTest, TypesThatCannotAddressTheScreenAreRefused) {
  testing_support::TemporaryFolder folder;
  std::ofstream(folder / "no-cursor.src")
      << "varhist-no-cursor|a terminal without cursor addressing,\n"
         "\tam, cols#80, lines#24, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n";
  std::string compile = "tic -o '" + folder.Path() + "' '" + (folder / "no-cursor.src") + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  // The folder first, then the system's database (the empty entry).
  setenv("TERMINFO_DIRS", (folder.Path() + ":").c_str(), 1);
  for (const TypeCase& c : TypeCases) {
    SCOPED_TRACE(c.term.value_or("(unset)"));
    if (c.term) {
      setenv("TERM", c.term->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
    EXPECT_EQ(graphics::TerminalTypeUnusable(), c.why);
  }
  unsetenv("TERMINFO_DIRS");
}

}  // namespace
