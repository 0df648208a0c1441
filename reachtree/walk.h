// The depth-first walk of the reachability tree and the report it prints.
#pragma once

#include <cstdint>

#include "reachtree/net.h"
#include "reachtree/report_texts.h"
#include "reachtree/tree_state.h"
#include "runtime/output.h"

namespace reachtree {

// What the walk works on: the net, the program's state and where the report goes.
struct Walk {
  const Net& net;
  TreeState& state;
  runtime::Output& out;
  const ReportTexts& texts;
};

// The whole report: an empty line, the header with InitialMarking, the automatic step,
// then the tree from the root at depth 0. The caller finishes the output.
void WriteReport(Walk& walk);

// Prints the node of CurrentMarking at this depth and, unless the marking was met before
// or is dead, the subtrees of its enabled transitions. A 601st distinct marking stops the
// program with runtime error VisitedListFull.
void Expand(Walk& walk, uint8_t depth);

// The index (1..VisitedCount) of the entry equal to the marking, or -1.
int16_t FindVisited(const TreeState& state, const Marking& marking);

}  // namespace reachtree
