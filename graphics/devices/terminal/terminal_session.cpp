// The terminal taken for drawing: raw keys, the alternate screen, the cursor hidden; given
// back at every stop, and while job control keeps the program stopped.
#include "graphics/devices/terminal/terminal_session.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "graphics/devices/terminal/escapes.h"
#include "runtime/signals.h"
#include "runtime/stop.h"
#include "runtime/write_all.h"

namespace graphics {
namespace {

// A terminal whose output is stopped (XOFF, a stalled connection) gets this long for the
// sequences that give it back; the modes come back first, whatever happens to them.
constexpr int GiveBackPatienceMs = 1000;

// The alternate screen and the cursor hidden; then the screen is cleared.
constexpr std::string_view TakeScreen = "\x1b[?1049h\x1b[?25l";
// After the attributes are reset: the cursor shown, the normal screen back.
constexpr std::string_view GiveBackScreen = "\x1b[?25h\x1b[?1049l";
// Room for what the device asks to be cleared at the give-back.
constexpr size_t MostClearing = 32;

// What the handlers and the stop hook read; plain data, published before they can run.
termios saved_modes;
int redraw_pipe[2] = {-1, -1};
volatile sig_atomic_t taken = 0;  // the modes and screen are the session's
volatile sig_atomic_t image_open = 0;
volatile sig_atomic_t image_cut = 0;  // the give-back ended the open image
char clearing[MostClearing];
volatile sig_atomic_t clearing_length = 0;  // published once the bytes are in `clearing`

// At once, never after the output drains: a terminal that takes no output must not hold
// the modes.
void SetModes(const termios& modes) { tcsetattr(STDIN_FILENO, TCSANOW, &modes); }

// Appends `part` to the text in `buffer` that is `length` long.
void Append(char* buffer, size_t& length, std::string_view part) {
  std::memcpy(buffer + length, part.data(), part.size());
  length += part.size();
}

void TakeTerminal() {
  termios raw = saved_modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  SetModes(raw);
  taken = 1;
  char sequences[TakeScreen.size() + escapes::ClearScreen.size()];
  size_t length = 0;
  Append(sequences, length, TakeScreen);
  Append(sequences, length, escapes::ClearScreen);
  runtime::WriteAll(STDOUT_FILENO, std::string_view(sequences, length));
}

// The stop hook: the modes first, at once, then the sequences in one write with one bounded
// wait, so that a terminal that takes no output cannot hold the stop. A terminal already
// given back is left alone: a program stopped in the background may not touch it.
void GiveBackTerminal() {
  if (!taken) return;
  taken = 0;
  SetModes(saved_modes);
  char sequences[escapes::StringTerminator.size() + MostClearing +
                 escapes::ResetAttributes.size() + GiveBackScreen.size()];
  size_t length = 0;
  if (image_open) {
    Append(sequences, length, escapes::StringTerminator);
    image_cut = 1;
  }
  Append(sequences, length, std::string_view(clearing, static_cast<size_t>(clearing_length)));
  Append(sequences, length, escapes::ResetAttributes);
  Append(sequences, length, GiveBackScreen);
  runtime::WriteAllWithin(STDOUT_FILENO, std::string_view(sequences, length), GiveBackPatienceMs);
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

bool WriteImageToTerminal(std::string_view sequence) {
  image_cut = 0;
  image_open = 1;
  runtime::Written written =
      runtime::WriteAll(STDOUT_FILENO, sequence, runtime::WaitAsLongAsItTakes, &image_cut);
  image_open = 0;
  return written.bytes == sequence.size() && !image_cut;
}

void ClearAtGiveBack(std::string_view sequence) {
  if (clearing_length != 0) return;
  size_t length = std::min(sequence.size(), MostClearing);
  std::memcpy(clearing, sequence.data(), length);
  std::atomic_signal_fence(std::memory_order_release);
  clearing_length = static_cast<sig_atomic_t>(length);
}

}  // namespace graphics
