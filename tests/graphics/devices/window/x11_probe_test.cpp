// The X11 probe against fake servers on a local socket pair: each answer that SDL must
// not be given ends in its reason, a valid one in none.
#include "graphics/devices/window/x11_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/graphics/devices/window/fake_x11_server.h"
#include "tests/graphics/devices/window/fake_connection.h"
#include "tests/graphics/devices/window/served_socket.h"

namespace {

using fake_display::X11Answer;

// Short, so that the silent servers' cases end soon.
constexpr std::chrono::milliseconds Patience(300);

std::string TroubleWith(const std::function<void(int)>& serve) {
  fake_display::ServedSocket served(serve);
  std::string trouble =
      graphics::X11Trouble(served.Client(), {}, graphics::ProbeClock::now() + Patience);
  close(served.Client());
  return trouble;
}

TEST(X11ProbeTest, EachAnswerEndsInItsReason) {
  struct Case {
    X11Answer answer;
    std::string trouble;
  };
  const Case cases[] = {
      {X11Answer::Valid, ""},
      {X11Answer::Truncated, "it closed the connection without a whole answer"},
      {X11Answer::OneByte, "it began to answer but did not finish in time"},
      {X11Answer::Trickle, "it began to answer but did not finish in time"},
      {X11Answer::SilentAfterSetup, "it answered the connection but not its first request"},
      {X11Answer::GarbageAfterSetup, "its answer is not in the X protocol"},
      {X11Answer::Refusal, std::string("the X server refused the connection: ") +
                               fake_display::X11RefusalReason},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TroubleWith([&c](int socket) { fake_display::ServeX11(socket, c.answer); }),
              c.trouble)
        << "answer " << static_cast<int>(c.answer);
  }
}

TEST(X11ProbeTest, ASilentServerIsOneThatDoesNotAnswer) {
  EXPECT_EQ(TroubleWith(fake_display::WaitForHangUp), graphics::SilentDisplay);
}

// A refusal of an authorization that only Xlib can send is Xlib's to tell.
TEST(X11ProbeTest, ARefusedEncryptedAuthorizationIsLeftToXlib) {
  fake_display::ServedSocket served(
      [](int socket) { fake_display::ServeX11(socket, X11Answer::Refusal); });
  EXPECT_EQ(graphics::X11Trouble(served.Client(), {"XDM-AUTHORIZATION-1", std::string(16, 'k')},
                                 graphics::ProbeClock::now() + Patience),
            "");
  close(served.Client());
}

}  // namespace
