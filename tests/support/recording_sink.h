// An output sink for tests: keeps every write as it came; can fail one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/output.h"

namespace testing_support {

class RecordingSink {
 public:
  // The write numbered `fail_at` (from 1) fails with `error` and keeps nothing; 0 fails none.
  explicit RecordingSink(int fail_at = 0, int error = 0) : fail_at_(fail_at), error_(error) {}

  int Write(std::string_view bytes) {
    if (++count_ == fail_at_) return error_;
    writes.emplace_back(bytes);
    return 0;
  }

  std::string Bytes() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }

  std::vector<std::string> writes;

 private:
  int fail_at_;
  int error_;
  int count_ = 0;
};

}  // namespace testing_support
