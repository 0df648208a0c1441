// An output sink for tests: keeps every write as it came, fails none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/output.h"

namespace reachtree_testing {

class RecordingSink : public runtime::OutputSink {
 public:
  int Write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    return 0;
  }
  std::string Bytes() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
  std::vector<std::string> writes;
};

}  // namespace reachtree_testing
