// Whether the user's locale has UTF-8 characters.
#include "graphics/devices/terminal/terminal_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace graphics {

bool LocaleUsesUtf8() {
  bool utf8 = false;
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t{}); locale != locale_t{}) {
    utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
    freelocale(locale);
  }
  return utf8;
}

}  // namespace graphics
