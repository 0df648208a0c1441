// A net of four independent counters, for walks with many markings.
#pragma once

#include <array>

#include "reachtree/net.h"

namespace reachtree_testing {

// Transition i (1..4) moves a token from place 2i to place 2i - 1, starting with caps[i - 1]
// tokens on place 2i, so the reachable markings are every count from 0 to its cap on each
// counter: the product of (cap + 1). Transitions 5..7 need place 9, which stays empty.
constexpr reachtree::Net CounterNet(std::array<int, 4> caps) {
  const auto Transitions = static_cast<int16_t>(reachtree::TransitionCount);
  const auto Counters = static_cast<int16_t>(caps.size());
  reachtree::Net net{};
  for (int16_t t = 1; t <= Transitions; ++t) {
    net.InputRows[t] = reachtree::MakeMarking("000000000");
    net.OutputRows[t] = reachtree::MakeMarking("000000000");
  }
  net.InitialMarking = reachtree::MakeMarking("000000000");
  // Place p is character p - 1 of a marking.
  for (int16_t i = 1; i <= Counters; ++i) {
    net.InputRows[i][2 * i - 1] = '1';
    net.OutputRows[i][2 * i - 2] = '1';
    net.InitialMarking[2 * i - 1] = static_cast<char>('0' + caps[i - 1]);
  }
  for (int16_t t = Counters + 1; t <= Transitions; ++t) net.InputRows[t][8] = '1';
  net.AutomaticMask = reachtree::MakeSet("0000000");
  return net;
}

}  // namespace reachtree_testing
