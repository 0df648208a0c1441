// The walk's state: the markings met so far, the marking under examination, the last step.
#pragma once

#include <cstdint>

#include "reachtree/net.h"
#include "runtime/exit_codes.h"
#include "runtime/numbered.h"

namespace reachtree {

constexpr int16_t VisitedCapacity = 600;
constexpr uint8_t DepthLimit = 100;

// Runtime error for a distinct marking that VisitedList has no room for.
constexpr int VisitedListFull = runtime::RangeError;

// Zeroed at start. Entries 1..VisitedCount of VisitedList are the distinct markings met
// so far; entry k is node k - 1 in the report.
struct TreeState {
  runtime::Numbered<Marking, VisitedCapacity> VisitedList;
  int16_t VisitedCount;
  Marking CurrentMarking;
  uint8_t LastFired;        // the transition that produced CurrentMarking, 0 for none
  TransitionSet AutoFired;  // the automatic transitions fired after that
};

}  // namespace reachtree
