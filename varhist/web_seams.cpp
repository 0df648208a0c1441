// The seams of varhist in a web page: the device the choice gives there (the page's canvas
// and keys), the page's clock, and the counts of each chart for the page's text beside it.
#include <memory>
#include <utility>

#include <emscripten.h>

#include "graphics/device_choice.h"
#include "runtime/web/page_clock.h"
#include "varhist/platform_seams.h"

namespace varhist {
namespace {

// The page's Module.chartShown(counts, binWidth) learns each chart as it is shown.
EM_JS(void, page_chart_shown, (const int16_t* counts, int count, double bin_width), {
  Module['chartShown'](Array.from(HEAP16.subarray(counts >> 1, (counts >> 1) + count)),
                       bin_width);
});

// The page's device, telling the page the histogram and bin width of every chart it shows.
class ChartPage : public graphics::Device {
 public:
  ChartPage(std::unique_ptr<graphics::Device> device, const VarhistState& state)
      : device_(std::move(device)), state_(state) {}

  graphics::ScreenSize Size() const override { return device_->Size(); }
  void Show(const graphics::Framebuffer& frame) override {
    device_->Show(frame);
    page_chart_shown(&state_.Histogram[1], BinCount, state_.BinWidth);
  }
  bool KeyWaiting() override { return device_->KeyWaiting(); }
  uint8_t ReadKey() override { return device_->ReadKey(); }
  void Close() override { device_->Close(); }

 private:
  std::unique_ptr<graphics::Device> device_;
  const VarhistState& state_;
};

}  // namespace

graphics::DeviceOpener PlatformDevice(const VarhistState& state) {
  // The page sets nothing: the choice's default there is the page's canvas.
  return [&state] {
    return std::make_unique<ChartPage>(graphics::OpenDevice(graphics::DeviceSettings{}), state);
  };
}

runtime::Clock& PlatformClock() {
  static runtime::PageClock clock;
  return clock;
}

}  // namespace varhist
