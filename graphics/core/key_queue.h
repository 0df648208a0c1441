// Key codes that a device has gathered from its event source, read out one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphics {

class KeyQueue {
 public:
  // True while a code waits. Otherwise gather(may_sleep) adds what the source has to
  // Codes(). It may sleep on the source only when the test before found nothing, so that
  // reading out a burst of codes never stalls, yet a polling loop costs no processor time.
  template <typename Gather>
  bool Waiting(Gather gather) {
    if (next_ < codes_.size()) return true;
    gather(found_nothing_);
    found_nothing_ = next_ == codes_.size();
    return !found_nothing_;
  }

  // The next code, gathered as by Waiting until there is one.
  template <typename Gather>
  uint8_t Read(Gather gather) {
    while (!Waiting(gather)) {
    }
    return Take();
  }

  // The next code; only after Waiting has said there is one.
  uint8_t Take() {
    uint8_t code = codes_[next_++];
    if (next_ == codes_.size()) {
      codes_.clear();
      next_ = 0;
    }
    found_nothing_ = false;
    return code;
  }

  std::vector<uint8_t>& Codes() { return codes_; }

 private:
  std::vector<uint8_t> codes_;
  size_t next_ = 0;
  bool found_nothing_ = false;
};

}  // namespace graphics
