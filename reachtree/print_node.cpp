// One line of the report for one tree node, written in four pieces.
#include "reachtree/print_node.h"

#include <array>

#include "runtime/checked_int.h"

namespace reachtree {
namespace {

// Holds 255 blanks, the largest uint8_t, so Blanks can return a view of any length it is asked for
// without copying.
constexpr std::array<char, 255> AllBlanks = [] {
  std::array<char, 255> blanks{};
  blanks.fill(' ');
  return blanks;
}();

}  // namespace

void PrintNode(const Walk& walk, int16_t depth, int16_t number, const Marking& marking,
               std::string_view suffix) {
  runtime::Output& out = walk.out;
  out.Text(Blanks(static_cast<uint8_t>(depth)));
  out.Text(NodeStart);
  // Indexes in VisitedList start at 1 and node numbers at 0, so the first stored marking prints as
  // M0.
  out.Int(runtime::CheckedSub(number, int16_t{1}));
  out.Char('(');
  out.Text(std::string_view(marking.data(), marking.size()));
  out.Text(MarkingEnd);
  out.EndPiece();

  // Zero only for the root: Expand sets LastFired before each descent. A node prints before its
  // children are walked, so LastFired and AutoFired still describe the step that led to it.
  if (walk.state.LastFired != 0) {
    out.Text(FiredMark);
    out.Int(walk.state.LastFired);
    out.EndPiece();
  }

  for (size_t t = 0; t < TransitionCount; ++t) {
    if (walk.state.AutoFired[t] != '1') continue;
    out.Text(AutomaticMark);
    out.Int(static_cast<long>(t + 1));
    out.EndPiece();
  }

  // Empty for a node that is about to be expanded; its line then ends after the transition marks.
  out.Text(suffix);
  out.LineEnd();
  out.EndPiece();
}

std::string_view Blanks(uint8_t n) { return std::string_view(AllBlanks.data(), n); }

}  // namespace reachtree
