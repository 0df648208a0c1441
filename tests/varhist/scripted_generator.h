// A generator for tests: the congruential sequence with chosen draws put in its place.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "runtime/generator.h"

namespace testing_support {

class ScriptedGenerator : public runtime::Generator {
 public:
  // `replaced` maps draw numbers, counted from 1, to the value that draw gives instead.
  ScriptedGenerator(uint32_t seed, std::map<long, runtime::Extended> replaced)
      : sequence_(seed), replaced_(std::move(replaced)) {}

  runtime::Extended Draw() override {
    runtime::Extended draw = sequence_.Draw();
    auto found = replaced_.find(++count_);
    return found == replaced_.end() ? draw : found->second;
  }

  long Count() const { return count_; }

 private:
  runtime::CongruentialGenerator sequence_;
  std::map<long, runtime::Extended> replaced_;
  long count_ = 0;
};

}  // namespace testing_support
