// One line of the report for one tree node, written in four pieces.
#pragma once

#include <cstdint>
#include <string_view>

#include "reachtree/walk.h"

namespace reachtree {

// Indentation, node number (index - 1), marking, the fired transition when there is one,
// the automatic transitions that fired, then the suffix and the line end.
void PrintNode(const Walk& walk, int16_t depth, int16_t number, const Marking& marking,
               std::string_view suffix);

// A text of n blanks.
std::string_view Blanks(uint8_t n);

}  // namespace reachtree
