// A Petri net as constant tables: input and output rows, start marking, automatic mask.
#pragma once

#include <array>
#include <cstddef>

#include "runtime/numbered.h"

namespace reachtree {

constexpr size_t PlaceCount = 9;
constexpr size_t TransitionCount = 7;

// One character per place; a token count is the character's code minus the code of "0",
// changed modulo 256, so counts above 9 run on up the character table and below 0 give "/".
using Marking = std::array<char, PlaceCount>;
// One "0" or "1" per transition, as a text: transition t is at index t - 1.
using TransitionSet = std::array<char, TransitionCount>;

// Copies a text of exactly N characters, e.g. MakeText<PlaceCount>("012010011").
template <size_t N>
constexpr std::array<char, N> MakeText(const char (&text)[N + 1]) {
  std::array<char, N> result{};
  for (size_t i = 0; i < N; ++i) result[i] = text[i];
  return result;
}

constexpr Marking MakeMarking(const char (&text)[PlaceCount + 1]) {
  return MakeText<PlaceCount>(text);
}

constexpr TransitionSet MakeSet(const char (&text)[TransitionCount + 1]) {
  return MakeText<TransitionCount>(text);
}

// Row t of each table belongs to transition t = 1..TransitionCount: digit j of InputRows[t]
// is what t takes from place j + 1, of OutputRows[t] what it puts there.
using NetRows = runtime::Numbered<Marking, TransitionCount>;

struct Net {
  NetRows InputRows;
  NetRows OutputRows;
  Marking InitialMarking;
  TransitionSet AutomaticMask;
};

// The net that the program reports on: transitions 1, 3 and 6 fire automatically.
constexpr Net BuiltInNet = {
    .InputRows = {MakeMarking("101000000"), MakeMarking("010000000"), MakeMarking("000101000"),
                  MakeMarking("000010000"), MakeMarking("000010000"), MakeMarking("000000101"),
                  MakeMarking("000000010")},
    .OutputRows = {MakeMarking("010000000"), MakeMarking("000100000"), MakeMarking("000010000"),
                   MakeMarking("010001000"), MakeMarking("001001100"), MakeMarking("000000010"),
                   MakeMarking("100000001")},
    .InitialMarking = MakeMarking("012010011"),
    .AutomaticMask = MakeSet("1010010"),
};

}  // namespace reachtree
