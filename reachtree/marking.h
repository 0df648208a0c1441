// Marking arithmetic on character codes: enabling, dead ends, firing, the automatic step.
#pragma once

#include <cstdint>

#include "reachtree/net.h"

namespace reachtree {

// Transition numbers run from 1 to TransitionCount; none of these operations tests them.

// True when every place holds at least what transition t takes, compared as unsigned codes.
bool IsEnabled(const Net& net, const Marking& marking, int16_t t);

// True when no transition is enabled.
bool IsDead(const Net& net, const Marking& marking);

// Fires every member of the set at once, without testing whether any is enabled.
void FireSet(const Net& net, Marking& marking, const TransitionSet& set);

// Fires together the automatic transitions that are enabled on entry, in one step, and
// returns the set that fired (all "0" when none was enabled); the caller keeps it as AutoFired.
TransitionSet FireAutomatic(const Net& net, Marking& marking);

// The set that holds transition t only.
TransitionSet SingleSet(uint8_t t);

}  // namespace reachtree
