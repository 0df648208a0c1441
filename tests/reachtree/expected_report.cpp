// The built-in net's report as it must appear, in code page 866 and in UTF-8.
#include "tests/reachtree/expected_report.h"

#include <string_view>

namespace reachtree_testing {
namespace {

// Leading blanks and the text after them, line by line.
struct Line {
  // The depth of the node in the tree; the root and the two lines before it have none.
  int blanks;
  std::string_view text;
};

// Nodes stand in the order of a depth-first walk, and a marking gets its number where it first
// appears. After the marking come the transition fired to reach it (t) and the automatic ones that
// followed (m). A marking met before is marked as repeated and has no children.
constexpr Line Lines[] = {
    {0, ""},
    {0, "M0(012010011)"},
    {0, "M0(012010011) -"},
    {1, "M1(002110011) - t2"},
    {2, "M0(012010011) - t4 m3 - повторилась"},
    {2, "M2(003010020) - t5 m3 m6"},
    {3, "M3(013001020) - t4"},
    {4, "M2(003010020) - t2 m3 - повторилась"},
    {4, "M4(022001011) - t7 m1"},
    {5, "M0(012010011) - t2 m3 - повторилась"},
    {5, "M5(031001002) - t7 m1"},
    {6, "M6(021010002) - t2 m3"},
    {7, "M7(011110002) - t2"},
    {8, "M8(001210002) - t2"},
    {9, "M7(011110002) - t4 m3 - повторилась"},
    {9, "M1(002110011) - t5 m3 m6 - повторилась"},
    {8, "M6(021010002) - t4 m3 - повторилась"},
    {8, "M0(012010011) - t5 m3 m6 - повторилась"},
    {7, "M5(031001002) - t4 - повторилась"},
    {7, "M4(022001011) - t5 m6 - повторилась"},
    {3, "M9(004001120) - t5"},
    {4, "M3(013001020) - t7 m1 m6 - повторилась"},
    {3, "M0(012010011) - t7 m1 - повторилась"},
    {2, "M7(011110002) - t7 m1 - повторилась"},
    {1, "M4(022001011) - t4 - повторилась"},
    {1, "M3(013001020) - t5 m6 - повторилась"},
    {1, "M6(021010002) - t7 m1 - повторилась"},
};

}  // namespace

std::string ExpectedReportUtf8() {
  std::string report;
  for (const Line& line : Lines) {
    report.append(static_cast<size_t>(line.blanks), ' ');
    report.append(line.text);
    report.append("\r\n");
  }
  return report;
}

// Derived from the UTF-8 text, so the table is the one source and the two reports cannot drift
// apart.
std::string ExpectedReport() { return Cp866(ExpectedReportUtf8()); }

std::string Cp866(const std::string& utf8) {
  std::string result;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // These two lead bytes start the Cyrillic letters used here; ASCII passes through unchanged.
    // The input must be whole UTF-8, with no letters outside А..я, because the range is not
    // checked.
    if (lead != 0xD0 && lead != 0xD1) {
      result += utf8[i];
      continue;
    }
    // U+0410..U+044F: А..Я go to 0x80..0x9F, а..п to 0xA0..0xAF, р..я to 0xE0..0xEF.
    int letter = ((lead & 0x1F) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F)) - 0x410;
    // Code page 866 splits the small letters around its box-drawing characters: п is letter 47 and
    // becomes 0xAF, while р is letter 48 and jumps to 0xE0.
    int code = letter < 48 ? 0x80 + letter : 0xE0 + (letter - 48);
    result += static_cast<char>(code);
  }
  return result;
}

}  // namespace reachtree_testing
