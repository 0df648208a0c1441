// A fixed-size array numbered from 1, as the programs' tables are.
#pragma once

#include <cstdint>

namespace runtime {

// Element i (1..N) is element[i - 1]. An aggregate, so a zeroed owner holds zeros and a
// table can be written out as a braced list.
template <typename T, int16_t N>
struct Numbered {
  T element[N];
  constexpr T& operator[](int16_t i) { return element[i - 1]; }
  constexpr const T& operator[](int16_t i) const { return element[i - 1]; }
};

}  // namespace runtime
