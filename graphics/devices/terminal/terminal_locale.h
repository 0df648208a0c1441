// Whether the user's locale has UTF-8 characters.
#pragma once

namespace graphics {

// Whether the character type of the locale that the environment names (LC_ALL, LC_CTYPE,
// LANG) is UTF-8; false where that locale is not installed. The program's own locale stays
// as it is.
bool LocaleUsesUtf8();

}  // namespace graphics
