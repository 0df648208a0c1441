// Counts the cases a test checks and those that differ from what was expected, keeping the
// first few for the failure message.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class DifferenceCount {
 public:
  // Counts one case; one that differs is described by describe(), for the first ten only.
  template <typename Describe>
  void Count(bool same, Describe describe) {
    ++checked_;
    if (same) return;
    if (++count_ <= 10) shown_ += describe() + "\n";
  }

  void Expect(const char* what) const {
    EXPECT_GT(checked_, 0) << what;
    EXPECT_EQ(count_, 0) << what << ": " << count_ << " of " << checked_ << " differ\n" << shown_;
  }

 private:
  long checked_ = 0;
  long count_ = 0;
  std::string shown_;
};

}  // namespace testing_support
