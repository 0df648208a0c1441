// The terminal taken for drawing: raw keys, the alternate screen, the cursor hidden; given
// back at every stop, and while job control keeps the program stopped.
#include "graphics/devices/terminal/terminal_session.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "runtime/signals.h"
#include "runtime/stop.h"
#include "runtime/write_all.h"

namespace graphics {
namespace {

// A terminal whose output is stopped (XOFF, a stalled connection) gets this long for the
// sequences that give it back; the modes come back first, whatever happens to them.
constexpr int GiveBackPatienceMs = 1000;

constexpr std::string_view TakeSequence = "\x1b[?1049h\x1b[?25l\x1b[2J";
constexpr std::string_view EndImage = "\x1b\\";
constexpr std::string_view DeleteKittyImages = "\x1b_Ga=d\x1b\\";
constexpr std::string_view GiveBackSequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

// What the handlers and the stop hook read; plain data, published before they can run.
termios saved_modes;
int redraw_pipe[2] = {-1, -1};
volatile sig_atomic_t taken = 0;  // the modes and screen are the session's
volatile sig_atomic_t image_open = 0;
volatile sig_atomic_t kitty_images = 0;

// At once, never after the output drains: a terminal that takes no output must not hold
// the modes.
void SetModes(const termios& modes) { tcsetattr(STDIN_FILENO, TCSANOW, &modes); }

void TakeTerminal() {
  termios raw = saved_modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  SetModes(raw);
  taken = 1;
  runtime::WriteAll(STDOUT_FILENO, TakeSequence);
}

// Appends `part` to the text in `buffer` that is `length` long.
void Append(char* buffer, size_t& length, std::string_view part) {
  std::memcpy(buffer + length, part.data(), part.size());
  length += part.size();
}

// The stop hook: the modes first, at once, then the sequences in one write with one bounded
// wait, so that a terminal that takes no output cannot hold the stop. A terminal already
// given back is left alone: a program stopped in the background may not touch it.
void GiveBackTerminal() {
  if (!taken) return;
  taken = 0;
  SetModes(saved_modes);
  char sequences[EndImage.size() + DeleteKittyImages.size() + GiveBackSequence.size()];
  size_t length = 0;
  if (image_open) Append(sequences, length, EndImage);
  if (kitty_images) Append(sequences, length, DeleteKittyImages);
  Append(sequences, length, GiveBackSequence);
  int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  runtime::WriteAll(STDOUT_FILENO, std::string_view(sequences, length), GiveBackPatienceMs);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
}

void NoticeRedraw() {
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(redraw_pipe[1], &byte, 1);
}

void OnResize(int) {
  int saved_errno = errno;
  NoticeRedraw();
  errno = saved_errno;
}

// Ctrl+Z comes as a key in raw mode, so this is the shell's or another program's stop: the
// terminal goes back, the program stops; once continued it takes the terminal again and
// draws the screen anew. The held signals wait meanwhile, but for the retaking: continued
// in the background, the program stops at the modes (SIGTTOU) until it is in the
// foreground, and a signal that ends the run (the shell's kill %1) must end it there.
void OnTerminalStop(int) {
  int saved_errno = errno;
  GiveBackTerminal();
  runtime::RaiseByDefault(SIGTSTP);  // returns when the program continues
  runtime::HandleSignal(SIGTSTP, OnTerminalStop);
  sigset_t ending = runtime::HeldSignals();
  sigdelset(&ending, SIGTSTP);
  sigdelset(&ending, SIGWINCH);
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
  TakeTerminal();
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  NoticeRedraw();
  errno = saved_errno;
}

}  // namespace

std::string BeginTerminalSession() {
  if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) {
    return std::string("its modes cannot be read: ") + std::strerror(errno);
  }
  if (redraw_pipe[0] < 0 && pipe2(redraw_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return std::string("no pipe for its resizes: ") + std::strerror(errno);
  }
  runtime::AddStopHook(GiveBackTerminal);
  runtime::HandleSignal(SIGWINCH, OnResize);
  runtime::HandleSignal(SIGTSTP, OnTerminalStop);
  TakeTerminal();
  return {};
}

void EndTerminalSession() {
  // Handlers first: a terminal stop after the give-back must not take the terminal again.
  runtime::SignalsHeld held;
  signal(SIGWINCH, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  GiveBackTerminal();
  runtime::RemoveStopHook(GiveBackTerminal);
}

int RedrawNotices() { return redraw_pipe[0]; }

void TakeRedrawNotices() {
  char drained[64];
  while (read(redraw_pipe[0], drained, sizeof drained) > 0) {
  }
}

void WriteToTerminal(std::string_view text) { runtime::WriteAll(STDOUT_FILENO, text); }

void WriteImageToTerminal(std::string_view sequence) {
  image_open = 1;
  runtime::WriteAll(STDOUT_FILENO, sequence);
  image_open = 0;
}

void KittyImagesShown() { kitty_images = 1; }

}  // namespace graphics
