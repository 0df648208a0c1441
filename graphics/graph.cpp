// The drawing operations the programs call, over a framebuffer and a device.
#include "graphics/graph.h"

#include "graphics/core/palette.h"
#include "graphics/devices/none/none.h"
#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace graphics {
namespace {

constexpr uint8_t HighestColour = ColourCount - 1;

}  // namespace

void GraphicsNotStarted() {
  runtime::Stop(runtime::GraphicsErrorExitCode,
                "BGI Error: Graphics not initialized (use InitGraph)\r\n");
}

Graph::Graph(DeviceOpener open_device)
    : open_device_(std::move(open_device)), device_(OpenNoDevice()) {}

void Graph::InitGraph(int16_t&, int16_t&, std::string_view) {
  // The opener runs before the old device is released, since the assignment destroys that one only
  // once the new one exists.
  device_ = open_device_();
  ScreenSize size = device_->Size();
  // Without a screen frame_ is left as it was; on a first start it stays empty, which is what
  // keeps graphics off.
  if (size.Empty()) return;
  frame_.emplace(size.width, size.height);
  drawing_colour_ = HighestColour;
  fill_colour_ = HighestColour;
  // Makes the first ShowChanges show the new frame even when nothing has been drawn yet.
  changed_ = true;
}

// The highest coordinate, not the size: a width of 640 gives 639.
int16_t Graph::GetMaxX() const { return frame_ ? static_cast<int16_t>(frame_->Width() - 1) : 0; }

int16_t Graph::GetMaxY() const {
  return frame_ ? static_cast<int16_t>(frame_->Height() - 1) : 0;
}

void Graph::SetFillStyle(uint16_t, uint16_t colour) {
  RequireStarted();
  fill_colour_ = static_cast<uint8_t>(colour % ColourCount);
}

void Graph::Bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Draw().FillRect(left, top, right, bottom, fill_colour_);
}

void Graph::Bar3D(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t depth,
                  bool top_flag) {
  // The fill covers the edges too, so it must come before the outline; the other way round it
  // would paint over it.
  Bar(left, top, right, bottom);
  Rectangle(left, top, right, bottom);
  Framebuffer& frame = Draw();
  // Multiplying before dividing keeps the precision: depth 10 gives a rise of 30 / 4 = 7, where 10
  // / 4 * 3 would give 6. Screen rows grow downwards, so the rise is subtracted below.
  int back = right + depth, rise = depth * 3 / 4;
  frame.Line(right, bottom, back, bottom - rise, drawing_colour_);
  frame.Line(back, bottom - rise, back, top - rise, drawing_colour_);
  frame.Line(back, top - rise, right, top, drawing_colour_);
  // The side, with its back edge, is complete here; only the left and back edges of the top
  // remain.
  if (!top_flag) return;
  frame.Line(left, top, left + depth, top - rise, drawing_colour_);
  frame.Line(left + depth, top - rise, back, top - rise, drawing_colour_);
}

void Graph::Rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Framebuffer& frame = Draw();
  frame.Line(left, top, right, top, drawing_colour_);
  frame.Line(right, top, right, bottom, drawing_colour_);
  frame.Line(right, bottom, left, bottom, drawing_colour_);
  frame.Line(left, bottom, left, top, drawing_colour_);
}

void Graph::CloseGraph() {
  device_->Close();
  // Puts the device without a screen in place, so that ActiveDevice still has an object to refer
  // to after the close.
  device_ = OpenNoDevice();
  // Dropping the frame is what turns graphics off: RequireStarted, GetMaxX, GetMaxY and
  // ShowChanges all test it.
  frame_.reset();
}

void Graph::Clear() {
  // Tested here because Draw would stop the program, while clearing with graphics off does
  // nothing.
  if (frame_) Draw().FillRect(0, 0, frame_->Width() - 1, frame_->Height() - 1, 0);
}

void Graph::ShowChanges() {
  if (!frame_ || !changed_) return;
  device_->Show(*frame_);
  changed_ = false;
}

void Graph::RequireStarted() const {
  if (!frame_) GraphicsNotStarted();
}

Framebuffer& Graph::Draw() {
  RequireStarted();
  // Asking for the framebuffer counts as a change, even if the pixels end up the same, so drawing
  // code has to get it through here for ShowChanges to notice.
  changed_ = true;
  return *frame_;
}

}  // namespace graphics
