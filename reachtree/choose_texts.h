// Picks the encoding of the report's Cyrillic texts for what standard output is.
#pragma once

#include "reachtree/report_texts.h"

namespace reachtree {

// UTF-8 on a terminal whose locale's character set is UTF-8, code page 866 everywhere
// else. Only a terminal makes it consult the locale, which costs start-up time.
const ReportTexts& ChooseTexts(int fd);

}  // namespace reachtree
