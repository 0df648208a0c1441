// The Wayland probe against fake compositors on a local socket pair: each answer that SDL
// must not be given ends in its reason, with libwayland's line, a valid one in none.
#include "graphics/devices/window/wayland_probe.h"

#include <gtest/gtest.h>

#include <string>

#include <wayland-client.h>

#include "tests/graphics/devices/window/fake_compositor.h"
#include "tests/graphics/devices/window/fake_connection.h"
#include "tests/graphics/devices/window/served_socket.h"

namespace {

using fake_display::WaylandAnswer;

// Counted anew for each case from the probe's call. A silent compositor can use up all 300 ms,
// while a valid one must finish its answers within them.
constexpr std::chrono::milliseconds Patience(300);

// The probe's verdict on one server, empty where it finds no trouble. The disconnect must come
// before the return: the destructor of `served` joins the server's thread, which in WaitForHangUp
// ends only once the client's end is closed.
std::string TroubleWith(const std::function<void(int)>& serve) {
  fake_display::ServedSocket served(serve);
  // The display owns the descriptor from here, so unlike the X11 test nothing else closes it.
  wl_display* display = wl_display_connect_to_fd(served.Client());
  std::string trouble = graphics::WaylandTrouble(display, graphics::ProbeClock::now() + Patience);
  wl_display_disconnect(display);  // which closes the client's end
  return trouble;
}

TEST(WaylandProbeTest, EachAnswerEndsInItsReason) {
  struct Case {
    WaylandAnswer answer;
    std::string trouble;
  };
  // Compared whole, so a libwayland that words its errors otherwise fails these cases.
  const Case cases[] = {
      {WaylandAnswer::Valid, ""},
      {WaylandAnswer::SilentAfterRoundTrip, "it named its globals but did not answer their binds"},
      {WaylandAnswer::ProtocolError, std::string("it reported a protocol error (wl_display@1: "
                                                 "error 1: ") +
                                         fake_display::WaylandErrorMessage + ")"},
      {WaylandAnswer::Malformed, "it sent a message that libwayland cannot read (string not "
                                 "nul-terminated, message global(usu))"},
      {WaylandAnswer::OversizedString, "it sent a message that libwayland cannot read (message "
                                       "too short, object (2), message global(usu))"},
      {WaylandAnswer::HangUpMidMessage, "it closed the connection"},
  };
  for (const Case& c : cases) {
    // Capturing `c` by reference holds because the server's thread is joined before TroubleWith
    // returns.
    EXPECT_EQ(TroubleWith([&c](int socket) { fake_display::ServeWayland(socket, c.answer); }),
              c.trouble)
        << "answer " << static_cast<int>(c.answer);
  }
}

TEST(WaylandProbeTest, ASilentCompositorIsOneThatDoesNotAnswer) {
  EXPECT_EQ(TroubleWith(fake_display::WaitForHangUp), graphics::SilentDisplay);
}

}  // namespace
