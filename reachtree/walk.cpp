// The depth-first walk of the reachability tree and the report it prints.
#include "reachtree/walk.h"

#include "reachtree/marking.h"
#include "reachtree/print_node.h"
#include "runtime/checked_int.h"
#include "runtime/stop.h"

namespace reachtree {
namespace {

// Appends CurrentMarking to VisitedList and returns its index.
int16_t StoreCurrent(TreeState& state) {
  // Tested before the count grows, so entry 600 can still be filled and the next distinct marking
  // ends the run with the error.
  if (state.VisitedCount == VisitedCapacity) runtime::RuntimeErrorHere(VisitedListFull);
  state.VisitedCount = runtime::CheckedAdd(state.VisitedCount, int16_t{1});
  // The count is raised first because entries start at 1: the new count is the new entry's index.
  state.VisitedList[state.VisitedCount] = state.CurrentMarking;
  return state.VisitedCount;
}

void PrintTooDeep(Walk& walk) {
  walk.out.Text(Blanks(DepthLimit));
  walk.out.Text(walk.texts.TooDeep);
  walk.out.LineEnd();
  walk.out.EndPiece();
}

}  // namespace

void WriteReport(Walk& walk) {
  TreeState& state = walk.state;
  walk.out.LineEnd();
  walk.out.EndPiece();

  state.VisitedCount = 0;
  state.CurrentMarking = walk.net.InitialMarking;
  walk.out.Text(HeaderStart);
  walk.out.Text(std::string_view(state.CurrentMarking.data(), state.CurrentMarking.size()));
  walk.out.Char(')');
  walk.out.LineEnd();
  walk.out.EndPiece();

  // The header shows the start marking as given; automatic transitions fire only afterwards, so
  // node M0 could differ from it. With the built-in net none of 1, 3 and 6 is enabled in
  // "012010011", and the two agree.
  state.AutoFired = FireAutomatic(walk.net, state.CurrentMarking);
  Expand(walk, 0);
}

void Expand(Walk& walk, uint8_t depth) {
  TreeState& state = walk.state;
  // Comes before the lookup, so a marking reached at depth 100 is neither printed nor stored; the
  // deepest node lines are at depth 99.
  if (depth == DepthLimit) {
    PrintTooDeep(walk);
    return;
  }
  int16_t k = FindVisited(state, state.CurrentMarking);
  // A marking met before is printed under its first number and not expanded again, which ends the
  // recursion where the net runs in a cycle.
  if (k != -1) {
    PrintNode(walk, depth, k, state.CurrentMarking, walk.texts.Repeated);
    return;
  }
  if (IsDead(walk.net, state.CurrentMarking)) {
    PrintNode(walk, depth, StoreCurrent(state), state.CurrentMarking, walk.texts.DeadEnd);
    return;
  }
  // Stored before the children are walked, so a descendant that comes back to this marking finds
  // it and stops there.
  PrintNode(walk, depth, StoreCurrent(state), state.CurrentMarking, {});

  for (uint8_t t = 1; t <= TransitionCount; ++t) {
    if (!IsEnabled(walk.net, state.CurrentMarking, t)) continue;
    // Every transition is tested and fired on this node's own marking.
    Marking saved = state.CurrentMarking;
    FireSet(walk.net, state.CurrentMarking, SingleSet(t));
    state.LastFired = t;
    // Runs on the marking that t has just produced, so the child node is the state after both
    // steps.
    state.AutoFired = FireAutomatic(walk.net, state.CurrentMarking);
    Expand(walk, static_cast<uint8_t>(depth + 1));
    // The child leaves its own marking behind, and the next transition must start from this
    // node's. LastFired and AutoFired need no restoring: both are set again before the next
    // descent.
    state.CurrentMarking = saved;
  }
}

int16_t FindVisited(const TreeState& state, const Marking& marking) {
  for (int16_t k = 1; k <= state.VisitedCount; ++k) {
    if (state.VisitedList[k] == marking) return k;
  }
  // Cannot be mistaken for an entry, since indexes start at 1; an empty list ends here at once.
  return -1;
}

}  // namespace reachtree
