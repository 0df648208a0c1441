// Marking arithmetic: enabling, dead ends, firing and the automatic step, as one table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "reachtree/marking.h"
#include "reachtree/net.h"

namespace reachtree {
namespace {

// Transitions 1 and 2 are automatic and 2 takes what 1 puts: the automatic step is one
// pass, so 2 waits for the next step. Transitions 3 to 7 need place 9, which stays empty.
constexpr Net ChainNet = {
    .InputRows = {MakeMarking("100000000"), MakeMarking("010000000"), MakeMarking("000000001"),
                  MakeMarking("000000001"), MakeMarking("000000001"), MakeMarking("000000001"),
                  MakeMarking("000000001")},
    .OutputRows = {MakeMarking("010000000"), MakeMarking("001000000"), MakeMarking("000000000"),
                   MakeMarking("000000000"), MakeMarking("000000000"), MakeMarking("000000000"),
                   MakeMarking("000000000")},
    .InitialMarking = MakeMarking("100000000"),
    .AutomaticMask = MakeSet("1100000"),
};

// What the test does to the start marking before checking it: nothing, FireSet with the case's
// set, or FireAutomatic.
enum class Step { None, Fire, Automatic };

// One row of the table. The fields from `after` on are expectations and are checked for every
// step, so a row that fires nothing still tests IsEnabled and IsDead on its start marking.
struct Case {
  const char* name;
  const Net* net;
  Marking start;
  Step step;
  TransitionSet set;     // the set fired by Step::Fire
  Marking after;
  TransitionSet fired;   // what Step::Automatic returns
  std::string enabled;   // IsEnabled(after, t) for t = 1..7; all "0" means dead
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& marking_case, std::ostream* out) { *out << marking_case.name; }

// The empty set, both as the unused `set` of a row and as the expected `fired` where no automatic
// transition runs. Step is a scoped enum, so its own None does not clash with this one.
constexpr TransitionSet None = MakeSet("0000000");

// A place holds its count as the character '0' + count, and arithmetic works on the code: nine
// plus one is ':', zero minus one is '/'. In SetFiresMembersTogether, 2 takes the token from place
// 2 and 4 puts one back, so that place still ends at 1. The literals with \xFF and \x00 are split
// because a hex escape would otherwise swallow the digits after it.
const Case Cases[] = {
    {"StartMarking", &BuiltInNet, MakeMarking("012010011"), Step::None, None,
     MakeMarking("012010011"), None, "0101101"},
    {"NoAutomaticInStartMarking", &BuiltInNet, MakeMarking("012010011"), Step::Automatic, None,
     MakeMarking("012010011"), None, "0101101"},
    {"FireTwo", &BuiltInNet, MakeMarking("012010011"), Step::Fire, SingleSet(2),
     MakeMarking("002110011"), None, "0001101"},
    {"FireFive", &BuiltInNet, MakeMarking("002110011"), Step::Fire, SingleSet(5),
     MakeMarking("003101111"), None, "0010011"},
    {"AutomaticThreeAndSixTogether", &BuiltInNet, MakeMarking("003101111"), Step::Automatic,
     None, MakeMarking("003010020"), MakeSet("0010010"), "0001101"},
    {"AllAutomaticTogether", &BuiltInNet, MakeMarking("101101101"), Step::Automatic, None,
     MakeMarking("010010010"), MakeSet("1010010"), "0101101"},
    {"AutomaticIsOnePass", &ChainNet, MakeMarking("100000000"), Step::Automatic, None,
     MakeMarking("010000000"), MakeSet("1000000"), "0100000"},
    {"CountPastNine", &BuiltInNet, MakeMarking("000000191"), Step::Fire, SingleSet(6),
     MakeMarking("0000000:0"), None, "0000001"},
    {"FiringNotEnabledGoesBelowZero", &BuiltInNet, MakeMarking("000000000"), Step::Fire,
     SingleSet(2), MakeMarking("0/0100000"), None, "0000000"},
    {"CodeWrapsFrom255To0", &BuiltInNet, MakeMarking("010\xFF" "00000"), Step::Fire, SingleSet(2),
     MakeMarking("000\x00" "00000"), None, "0000000"},
    // Codes compare unsigned: 255 is a large count, not a negative one.
    {"CodeWrapsFrom0To255", &BuiltInNet, MakeMarking("0000\x00" "0000"), Step::Fire,
     SingleSet(4), MakeMarking("0100\xFF" "1000"), None, "0101100"},
    {"SetFiresMembersTogether", &BuiltInNet, MakeMarking("012010011"), Step::Fire,
     MakeSet("0101000"), MakeMarking("012101011"), None, "0110001"},
};

// Makes a failed comparison readable, since markings in the wrapping cases hold codes that do not
// print: code 255 comes out as \255 and code 0 as \0.
std::string Printable(const Marking& m) {
  std::string text;
  for (char c : m) {
    // Where char is signed, code 255 would otherwise be -1 and be printed as "\-1".
    unsigned char code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      text += c;
    } else {
      text += '\\';
      text += std::to_string(code);
    }
  }
  return text;
}

class MarkingTest : public testing::TestWithParam<Case> {};

TEST_P(MarkingTest, StepGivesMarkingAndEnabledTransitions) {
  const Case& c = GetParam();
  Marking marking = c.start;
  // Stays empty unless the step is automatic, so the check of `fired` below holds for the other
  // rows only if they expect None.
  TransitionSet fired = None;
  // Both calls change `marking` in place; the row's own start marking is left as it was.
  if (c.step == Step::Fire) FireSet(*c.net, marking, c.set);
  if (c.step == Step::Automatic) fired = FireAutomatic(*c.net, marking);

  EXPECT_EQ(Printable(marking), Printable(c.after));
  // Turned into strings so that a failure shows the sets as rows of 0 and 1.
  EXPECT_EQ(std::string(fired.begin(), fired.end()), std::string(c.fired.begin(), c.fired.end()));
  std::string enabled;
  // Transitions are numbered from 1, so character t - 1 of the string belongs to transition t.
  for (int16_t t = 1; t <= 7; ++t) enabled += IsEnabled(*c.net, marking, t) ? '1' : '0';
  EXPECT_EQ(enabled, c.enabled);
  // IsDead must agree with the seven separate answers: a marking is dead exactly when no
  // transition, automatic or not, is enabled in it.
  EXPECT_EQ(IsDead(*c.net, marking), c.enabled == "0000000");
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Cases, MarkingTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

TEST(SingleSetTest, HoldsOnlyItsTransition) {
  // The first and the last transition are the ends where an index off by one would show:
  // transition t is character t - 1.
  EXPECT_EQ(SingleSet(1), MakeSet("1000000"));
  EXPECT_EQ(SingleSet(7), MakeSet("0000001"));
}

}  // namespace
}  // namespace reachtree
