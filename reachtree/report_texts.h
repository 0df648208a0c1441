// The report's fixed texts, with the Cyrillic ones in code page 866 and in UTF-8.
#pragma once

#include <string_view>

namespace reachtree {

constexpr std::string_view HeaderStart = "M0(";
constexpr std::string_view NodeStart = "M";
constexpr std::string_view MarkingEnd = ") -";
constexpr std::string_view FiredMark = " t";
constexpr std::string_view AutomaticMark = " m";

// The texts that exist in two encodings.
struct ReportTexts {
  std::string_view Repeated;  // " - повторилась": the marking was met before
  std::string_view DeadEnd;   // " - тупиковая": no transition is enabled
  std::string_view TooDeep;   // "##### Слишком большая вложенность": the depth limit
};

// The report's own bytes, written wherever standard output is not a UTF-8 terminal.
extern const ReportTexts Cp866Texts;
// For a terminal whose locale uses UTF-8, so that its user can read them.
extern const ReportTexts Utf8Texts;

}  // namespace reachtree
