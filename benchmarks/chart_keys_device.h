// A device that shows nothing and offers one key (Enter) for each frame it is shown, so that
// a run goes through its charts untouched; it keeps the frames where it is given a place.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/core/device.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/pc_keys.h"

class ChartKeysDevice : public graphics::Device {
 public:
  explicit ChartKeysDevice(std::vector<graphics::Framebuffer>* kept = nullptr) : kept_(kept) {}
  void Show(const graphics::Framebuffer& frame) override {
    if (kept_ != nullptr) kept_->push_back(frame);
    key_ = true;
  }
  bool KeyWaiting() override { return key_; }
  uint8_t ReadKey() override {
    key_ = false;
    return graphics::pc_keys::Enter;
  }
  void Close() override {}

 private:
  std::vector<graphics::Framebuffer>* kept_;
  bool key_ = false;
};
