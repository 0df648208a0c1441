// Which locale the terminal device takes for UTF-8: the one the environment names, by the
// C library's order of the entries, without setting the program's own.
#include "graphics/devices/terminal/terminal_locale.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

namespace {

struct LocaleCase {
  const char* name;
  const char* lc_all;  // nullptr: unset
  const char* lc_ctype;
  const char* lang;
  bool utf8;
};

const LocaleCase LocaleCases[] = {
    {"no entry", nullptr, nullptr, nullptr, false},
    {"LC_ALL", "C.UTF-8", nullptr, nullptr, true},
    {"LC_CTYPE", nullptr, "C.UTF-8", nullptr, true},
    {"LANG", nullptr, nullptr, "C.UTF-8", true},
    {"LC_ALL before LC_CTYPE", "C", "C.UTF-8", nullptr, false},
    {"LC_CTYPE before LANG", nullptr, "C", "C.UTF-8", false},
    {"an empty LC_ALL counts as unset", "", "C.UTF-8", nullptr, true},
    {"a locale that is not installed", "xx_NOWHERE.UTF-8", nullptr, nullptr, false},
};

void SetOrUnset(const char* entry, const char* value) {
  if (value != nullptr) {
    setenv(entry, value, 1);
  } else {
    unsetenv(entry);
  }
}

TEST(TerminalLocaleTest, Utf8OnlyWhereTheNamedLocaleUsesIt) {
  for (const LocaleCase& c : LocaleCases) {
    SCOPED_TRACE(c.name);
    SetOrUnset("LC_ALL", c.lc_all);
    SetOrUnset("LC_CTYPE", c.lc_ctype);
    SetOrUnset("LANG", c.lang);
    EXPECT_EQ(graphics::LocaleUsesUtf8(), c.utf8);
    EXPECT_EQ(std::string_view(setlocale(LC_CTYPE, nullptr)), "C") << "the program's locale";
  }
  for (const char* entry : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(entry);
}

}  // namespace
