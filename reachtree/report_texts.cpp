// The report's fixed texts, with the Cyrillic ones in code page 866 and in UTF-8.
#include "reachtree/report_texts.h"

namespace reachtree {

const ReportTexts Cp866Texts = {
    .Repeated = " - \xAF\xAE\xA2\xE2\xAE\xE0\xA8\xAB\xA0\xE1\xEC",
    .DeadEnd = " - \xE2\xE3\xAF\xA8\xAA\xAE\xA2\xA0\xEF",
    .TooDeep = "##### \x91\xAB\xA8\xE8\xAA\xAE\xAC \xA1\xAE\xAB\xEC\xE8\xA0\xEF "
               "\xA2\xAB\xAE\xA6\xA5\xAD\xAD\xAE\xE1\xE2\xEC",
};

const ReportTexts Utf8Texts = {
    .Repeated = " - повторилась",
    .DeadEnd = " - тупиковая",
    .TooDeep = "##### Слишком большая вложенность",
};

}  // namespace reachtree
