// varhist: histograms of four random distributions, one chart per key press.
#include "graphics/device_choice.h"
#include "runtime/clock.h"
#include "runtime/coprocessor.h"
#include "runtime/float_faults.h"
#include "runtime/start.h"
#include "runtime/stop.h"
#include "varhist/device_settings.h"
#include "varhist/program.h"

int main() {
  runtime::StartProgram();
  runtime::RequireCoprocessor();
  runtime::TrapFloatFaults();

  const graphics::DeviceSettings devices = varhist::DeviceSettingsFromEnvironment();
  runtime::SystemClock clock;
  static varhist::VarhistState state{};
  varhist::RunProgram(state, clock, [&devices] { return graphics::OpenDevice(devices); });
  runtime::Stop(0);
}
