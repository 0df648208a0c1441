// A SoftExtended's bits for failure messages: sign and exponent, then the significand, in hex.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/soft_extended.h"

namespace testing_support {

inline std::string Hex(runtime::SoftExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.bits().sign_exponent,
                static_cast<unsigned long long>(x.bits().significand));
  return text;
}

}  // namespace testing_support
