// The report's encoding for what standard output is: UTF-8 only on a UTF-8 terminal.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "reachtree/choose_texts.h"
#include "reachtree/report_texts.h"
#include "tests/support/child_process.h"

namespace {

struct Case {
  const char* name;
  int (*open_output)();      // a descriptor, or -1 after a failure
  const char* locale_entry;  // the entry that names the locale, or nullptr for none
  const char* locale;
  bool utf8;
};

int Terminal() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
  return slave;  // the master stays open, so the terminal does too
}

int Pipe() {
  int fds[2];
  return pipe(fds) == 0 ? fds[1] : -1;
}

int File() {
  char name[] = "/tmp/choose-texts-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  return fd;
}

int Null() { return open("/dev/null", O_WRONLY); }

const Case Cases[] = {
    {"UTF-8 terminal", Terminal, "LC_ALL", "C.UTF-8", true},
    {"UTF-8 terminal by LANG", Terminal, "LANG", "C.UTF-8", true},
    {"UTF-8 terminal by LC_CTYPE", Terminal, "LC_CTYPE", "C.UTF-8", true},
    {"terminal in the C locale", Terminal, "LC_ALL", "C", false},
    {"terminal without a locale entry", Terminal, nullptr, nullptr, false},
    {"pipe with a UTF-8 locale", Pipe, "LC_ALL", "C.UTF-8", false},
    {"file with a UTF-8 locale", File, "LC_ALL", "C.UTF-8", false},
    {"device other than a terminal", Null, "LC_ALL", "C.UTF-8", false},
};

// The child's exit code: 1 for UTF-8, 0 for code page 866, 4 where a file that is not a
// terminal set the locale.
TEST(ChooseTextsTest, Utf8OnlyOnATerminalWhoseLocaleUsesIt) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    // In a child, whose locale the choice may set.
    auto result = testing_support::RunInChild([&] {
      for (const char* entry : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(entry);
      if (c.locale_entry != nullptr) setenv(c.locale_entry, c.locale, 1);
      int fd = c.open_output();
      if (fd < 0) _exit(2);
      const reachtree::ReportTexts& texts = reachtree::ChooseTexts(fd);
      // Anything but a terminal is answered without the locale, which costs start-up time.
      if (!isatty(fd) && std::string_view(setlocale(LC_CTYPE, nullptr)) != "C") _exit(4);
      _exit(&texts == &reachtree::Utf8Texts ? 1 : &texts == &reachtree::Cp866Texts ? 0 : 3);
    });
    EXPECT_EQ(result.exit_code, c.utf8 ? 1 : 0);
  }
}

}  // namespace
