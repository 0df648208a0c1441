// A 64-bit FNV-1a fingerprint of a sequence of values, to compare what two runs stored.
#pragma once

#include <cstdint>

namespace testing_support {

class Fnv1a {
 public:
  void Add(uint64_t value) { hash_ = (hash_ ^ value) * 1099511628211u; }
  uint64_t Hash() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037u;
};

}  // namespace testing_support
