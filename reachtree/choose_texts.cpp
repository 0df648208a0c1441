// Picks the encoding of the report's Cyrillic texts for what standard output is.
#include "reachtree/choose_texts.h"

#include <clocale>
#include <langinfo.h>
#include <string_view>
#include <unistd.h>

namespace reachtree {

const ReportTexts& ChooseTexts(int fd) {
  if (!isatty(fd)) return Cp866Texts;
  setlocale(LC_CTYPE, "");
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8" ? Utf8Texts : Cp866Texts;
}

}  // namespace reachtree
