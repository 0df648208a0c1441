// Marking arithmetic on character codes: enabling, dead ends, firing, the automatic step.
#include "reachtree/marking.h"

#include "runtime/checked_int.h"

namespace reachtree {
namespace {

// Goes through unsigned char because plain char may be signed; codes from 128 up would then turn
// negative and compare as less than "0".
int16_t Code(char c) { return static_cast<unsigned char>(c); }

}  // namespace

bool IsEnabled(const Net& net, const Marking& marking, int16_t t) {
  const Marking& row = net.InputRows[t];
  for (size_t a = 0; a < PlaceCount; ++a) {
    // Both codes carry the same offset of "0", so comparing them compares the counts. A place at
    // "/" (47) fails even against "0" (48), so such a marking enables no transition.
    if (Code(row[a]) > Code(marking[a])) return false;
  }
  return true;
}

bool IsDead(const Net& net, const Marking& marking) {
  for (int16_t t = 1; t <= static_cast<int16_t>(TransitionCount); ++t) {
    if (IsEnabled(net, marking, t)) return false;
  }
  return true;
}

void FireSet(const Net& net, Marking& marking, const TransitionSet& set) {
  using runtime::CheckedAdd;
  using runtime::CheckedMul;
  using runtime::CheckedSub;
  // Each place takes the members' changes summed modulo 256, in one assignment.
  for (size_t j = 0; j < PlaceCount; ++j) {
    uint8_t delta = 0;
    for (int16_t t = 1; t <= static_cast<int16_t>(TransitionCount); ++t) {
      // The offset of "0" cancels out: putting "0" and taking "1" gives 48 - 49 = -1.
      int16_t change = CheckedSub(Code(net.OutputRows[t][j]), Code(net.InputRows[t][j]));
      // The member's digit becomes a factor of 1 or 0, so transitions outside the set add nothing.
      int16_t term = CheckedMul(change, CheckedSub(Code(set[t - 1]), Code('0')));
      // A negative sum wraps round: -1 is kept as 255.
      delta = static_cast<uint8_t>(CheckedAdd(static_cast<int16_t>(delta), term) & 0xFF);
    }
    int16_t code = CheckedAdd(Code(marking[j]), static_cast<int16_t>(delta));
    // The wrap cancels here: "2" is 50, 50 + 255 = 305, and the low byte is 49, "1".
    marking[j] = static_cast<char>(code & 0xFF);
  }
}

TransitionSet FireAutomatic(const Net& net, Marking& marking) {
  TransitionSet fired;
  bool any = false;
  for (size_t t = 0; t < TransitionCount; ++t) {
    auto number = static_cast<int16_t>(t + 1);
    // The marking stays unchanged until the loop ends, so each test sees it as it was on entry,
    // and two transitions that need the same token can both fire.
    bool fires = net.AutomaticMask[t] == '1' && IsEnabled(net, marking, number);
    fired[t] = fires ? '1' : '0';
    any = any || fires;
  }
  if (any) FireSet(net, marking, fired);
  return fired;
}

TransitionSet SingleSet(uint8_t t) {
  TransitionSet set = MakeSet("0000000");
  // Transition 3 gives "0010000".
  set[t - 1] = '1';
  return set;
}

}  // namespace reachtree
