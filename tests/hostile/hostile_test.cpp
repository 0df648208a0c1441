// The real programs where the world is hostile: a terminal that takes no output, limits on
// processes and memory, every fatal signal, signals ignored from the start, a full pipe that
// does not block. Each ends in time with its code, and the terminal gets its modes back.
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/exec_program.h"
#include "tests/support/temporary_folder.h"

namespace {

// A hang lasts for ever: this catches one with room for a loaded machine; every wait gives
// up at once when the program has ended.
constexpr int EndWaitMs = 20000;
constexpr std::string_view StringEnd = "\x1b\\";

// What a kitty answers at start; its images then end with the string terminator after "m=0;".
constexpr std::string_view KittyAnswers =
    "\x1b[6;17;8t\x1b[4;850;1280t\x1b_Gi=31;OK\x1b\\\x1b[?62;c";

struct Ending {
  int exit_code = -1;  // -1: died of a signal, or did not end
  int signal = 0;
  bool operator==(const Ending& other) const {
    return exit_code == other.exit_code && signal == other.signal;
  }
};

std::ostream& operator<<(std::ostream& out, const Ending& ending) {
  if (ending.signal != 0) return out << "died of " << strsignal(ending.signal);
  return ending.exit_code < 0 ? out << "did not end" : out << "exit code " << ending.exit_code;
}

Ending Exits(int code) { return {code, 0}; }
Ending Dies(int signal_number) { return {-1, signal_number}; }

// One run of a program on a pseudo-terminal whose input already holds the answers; its
// standard error is a pipe.
class PtyRun {
 public:
  // With `full_pipe` standard output is instead a pipe that does not block, full at the start,
  // read from then on; with `own_input` standard input is a terminal of its own.
  PtyRun(const char* program, const std::map<std::string, std::string>& entries,
         std::string_view answers, const std::function<void()>& in_child, bool stall_first,
         bool full_pipe, bool own_input) {
    winsize size{30, 100, 0, 0};
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    tcgetattr(slave_, &modes_at_start_);
    int input_slave = -1;
    if (own_input) {
      EXPECT_EQ(openpty(&input_master_, &input_slave, nullptr, nullptr, &size), 0);
    }
    Send(answers);
    if (stall_first) Stall();
    int output[2] = {-1, -1};
    if (full_pipe) {
      EXPECT_EQ(pipe2(output, O_NONBLOCK), 0);
      while (write(output[1], "x", 1) == 1) ++filled_;
      output_ = output[0];
    }
    int errors[2];
    EXPECT_EQ(pipe(errors), 0);
    child_ = fork();
    if (child_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(own_input ? input_slave : slave_, STDIN_FILENO);
      dup2(full_pipe ? output[1] : slave_, STDOUT_FILENO);
      dup2(errors[1], STDERR_FILENO);
      for (int fd : {master_, slave_, errors[0], errors[1], output[0], output[1], input_master_,
                     input_slave}) {
        if (fd >= 0) close(fd);
      }
      for (const char* name : {"VARHIST_DEVICE", "VARHIST_TERMINAL", "VARHIST_IMAGE_DIR",
                               "DISPLAY", "WAYLAND_DISPLAY", "TMUX"}) {
        unsetenv(name);
      }
      setenv("TERM", "xterm-256color", 1);
      setenv("VARHIST_DEVICE", "terminal", 1);
      for (const auto& [name, value] : entries) setenv(name.c_str(), value.c_str(), 1);
      testing_support::NoCoreFiles();
      in_child();
      testing_support::ExecProgram(program, "varhist");
      _exit(127);
    }
    close(errors[1]);
    if (output[1] >= 0) close(output[1]);
    if (input_slave >= 0) close(input_slave);
    errors_ = errors[0];
    fcntl(errors_, F_SETFL, O_NONBLOCK);
  }

  ~PtyRun() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    for (int fd : {master_, slave_, errors_, output_, input_master_}) {
      if (fd >= 0) close(fd);
    }
  }

  // Reads what the program shows until `done` holds of it; false when it ended first.
  bool WaitFor(const std::function<bool(const std::string&)>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EndWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done(shown_)) return true;
      if (Ended()) return false;
      Take(10);
    }
    return false;
  }

  bool WaitForImage() {
    return WaitFor([](const std::string& shown) {
      size_t last = shown.find("m=0;");
      return last != std::string::npos && shown.find(StringEnd, last) != std::string::npos;
    });
  }

  // Output suspended, as by XOFF from the terminal, and resumed.
  void Stall() { tcflow(slave_, TCOOFF); }
  void Resume() { tcflow(slave_, TCOON); }
  void Send(std::string_view bytes) {
    int to = input_master_ >= 0 ? input_master_ : master_;
    EXPECT_EQ(write(to, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Signal(int signal_number) { kill(child_, signal_number); }

  Ending Wait() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EndWaitMs);
    while (std::chrono::steady_clock::now() < deadline && !Ended()) Take(10);
    while (output_ >= 0 && Take(0)) {  // the rest of what the ended program wrote
    }
    return ending_;
  }

  const std::string& Shown() const { return shown_; }
  size_t Filled() const { return filled_; }

  // Standard input hung up: its terminal's other side closed.
  void HangUpInput() {
    close(input_master_);
    input_master_ = -1;
  }

  // The modes on the terminal as they were before the program took it.
  bool ModesBack() const {
    termios now;
    tcgetattr(slave_, &now);
    constexpr tcflag_t Local = ICANON | ECHO | ISIG | IEXTEN;
    constexpr tcflag_t Input = IXON | ICRNL;
    return (now.c_lflag & Local) == (modes_at_start_.c_lflag & Local) &&
           (now.c_iflag & Input) == (modes_at_start_.c_iflag & Input);
  }

  std::string Errors() {
    char bytes[4096];
    ssize_t n;
    while ((n = read(errors_, bytes, sizeof bytes)) > 0) errors_text_.append(bytes, size_t(n));
    return errors_text_;
  }

 private:
  bool Ended() {
    if (child_ <= 0) return true;
    int status;
    if (waitpid(child_, &status, WNOHANG) != child_) return false;
    child_ = 0;
    if (WIFEXITED(status)) ending_.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ending_.signal = WTERMSIG(status);
    return true;
  }

  // Reads what standard output has, waiting at most `wait_ms`; false when nothing came.
  bool Take(int wait_ms) {
    Errors();  // a full pipe must not hold the program
    int from = output_ >= 0 ? output_ : master_;
    pollfd source{from, POLLIN, 0};
    // Once its writers are gone the source is passed over, and the wait is only a wait.
    if (poll(&source, output_ended_ ? 0 : 1, wait_ms) <= 0) return false;
    char bytes[65536];
    ssize_t n = read(from, bytes, sizeof bytes);
    if (n > 0) shown_.append(bytes, static_cast<size_t>(n));
    output_ended_ = n <= 0 && !(n < 0 && errno == EINTR);
    return n > 0;
  }

  int master_ = -1, slave_ = -1, errors_ = -1, output_ = -1;
  int input_master_ = -1;  // where standard input is a terminal of its own
  bool output_ended_ = false;
  size_t filled_ = 0;
  pid_t child_ = 0;
  termios modes_at_start_{};
  std::string shown_;
  std::string errors_text_;
  Ending ending_;
};

void Nothing() {}

// The user nobody, where the tests run as root; false where the switch failed.
bool BecomeNobody() { return getuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }

// An unprivileged user, where the tests run as root, limited to `count` processes and
// threads: a limit on processes binds only such users.
std::function<void()> AsNobodyWithProcesses(rlim_t count) {
  return [count] {
    BecomeNobody();
    rlimit limit{count, count};
    setrlimit(RLIMIT_NPROC, &limit);
  };
}

std::function<void()> AddressSpace(rlim_t bytes) {
  return [bytes] {
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
  };
}

// A terminal of 1600 x 1000 pixels (160 x 50 cells) under the address-space limit.
std::function<void()> LargeTerminalUnder(rlim_t bytes) {
  return [bytes] {
    winsize size{50, 160, 1600, 1000};
    ioctl(STDIN_FILENO, TIOCSWINSZ, &size);
    AddressSpace(bytes)();
  };
}

std::function<void()> Ignoring(int signal_number) {
  return [signal_number] { signal(signal_number, SIG_IGN); };
}

struct HostileCase {
  std::string name;
  const char* program;
  std::map<std::string, std::string> entries;
  std::string answers;
  std::function<void()> in_child;  // before the program starts
  bool stall_first;
  std::function<void(PtyRun&)> act;
  Ending ending;
  std::string error_line = {};  // on standard error, or empty for any
  // false: an address-space limit, which the sanitizer's maps break and the emulator (which
  // maps the program's memory itself) does not pass on
  bool under_sanitizer = true;
  bool full_pipe = false;       // standard output a full pipe that does not block
  bool own_input = false;       // standard input a terminal of its own
  std::string report = {};  // all standard output shows after the pipe's filling, if given
  bool as_nobody = false;   // run by the user nobody, who must be able to reach the program
};

std::map<std::string, std::string> Kitty() { return {{"VARHIST_TERMINAL", "kitty"}}; }

void AfterTheImage(PtyRun& run, const std::function<void(PtyRun&)>& then) {
  ASSERT_TRUE(run.WaitForImage()) << "no image";
  then(run);
}

std::function<void(PtyRun&)> StallThenSend(std::string bytes) {
  return [bytes](PtyRun& run) {
    AfterTheImage(run, [&](PtyRun& r) {
      r.Stall();
      r.Send(bytes);
    });
  };
}

std::function<void(PtyRun&)> SignalAfterTheImage(std::vector<int> signal_numbers) {
  return [signal_numbers](PtyRun& run) {
    AfterTheImage(run, [&](PtyRun& r) {
      for (int signal_number : signal_numbers) r.Signal(signal_number);
    });
  };
}

// The symbols drawing under way: its rows are placed one by one.
bool ChartRowsDrawn(const std::string& shown) {
  return shown.find("\x1b[10;") != std::string::npos;
}

// Output stalled once a sixel image has begun, so that the program waits in its middle;
// SIGTSTP there gives the terminal back (the program, alone in its session, is not stopped:
// the system discards a terminal stop of an orphaned process group) and takes it again
// once output flows: then no rest of the cut image comes as text before the image drawn
// anew.
void StopInTheImage(PtyRun& run) {
  ASSERT_TRUE(run.WaitFor([](const std::string& shown) {
    return shown.find("\x1bP") != std::string::npos;  // a sixel image begun
  }));
  run.Stall();
  run.Signal(SIGTSTP);
  ASSERT_TRUE(run.WaitFor([&](const std::string&) { return run.ModesBack(); }));
  size_t before = run.Shown().size();
  run.Resume();
  constexpr std::string_view Retaken = "\x1b[?1049h\x1b[?25l\x1b[2J";
  ASSERT_TRUE(run.WaitFor([&](const std::string& shown) {
    size_t retaken = shown.find(Retaken, before);
    return retaken != shown.npos && shown.find("\x1bP", retaken) != shown.npos;
  }));
  size_t retaken = run.Shown().find(Retaken, before) + Retaken.size();
  EXPECT_LT(run.Shown().find("\x1bP", retaken) - retaken, 200u) << "the cut image's rest as text";
  run.Signal(SIGTERM);
}

// Keys until the program ends, the next one once each image is complete.
void KeysToTheEnd(PtyRun& run) {
  size_t images = 0;
  run.WaitFor([&](const std::string& shown) {
    size_t count = 0;
    for (size_t at = shown.find("m=0;"); at != std::string::npos; at = shown.find("m=0;", at + 1)) {
      if (shown.find(StringEnd, at) != std::string::npos) ++count;
    }
    for (; images < count; ++images) run.Send("a");
    return false;
  });
}

// A key as each symbols drawing begins (the screen cleared, then its first row placed),
// until the program ends.
void KeysAtEachSymbolsDrawing(PtyRun& run) {
  constexpr std::string_view Begins = "\x1b[0m\x1b[2J\x1b[";
  size_t searched = 0;
  run.WaitFor([&](const std::string& shown) {
    for (size_t at; (at = shown.find(Begins, searched)) != std::string::npos;) {
      searched = at + Begins.size();
      run.Send("a");
    }
    return false;
  });
}

// The signals whose default action ends the process, taken as the program takes them.
std::vector<int> EndingSignals() {
  std::vector<int> numbers = {SIGHUP,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
                              SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM, SIGSTKFLT,
                              SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSYS};
#if defined(UNDER_EMULATOR)
  // qemu cannot hand the program the last two real-time signals: it uses them itself.
  const int last = SIGRTMAX - 2;
#else
  const int last = SIGRTMAX;
#endif
  for (int number = SIGRTMIN; number <= last; ++number) numbers.push_back(number);
  return numbers;
}

constexpr const char* V = VARHIST_BINARY;
constexpr const char* R = REACHTREE_BINARY;

// reachtree's report as a plain pipe takes it.
std::string Report() {
  testing_support::ChildResult run =
      testing_support::RunInChild([] { testing_support::ExecProgram(R, "reachtree"); });
  EXPECT_EQ(run.exit_code, 0);
  return run.output;
}

std::vector<HostileCase> Cases() {
  const std::string faketime_error = "2026-01-01 19:41:21.01";  // error 207 at the second chart
  std::vector<HostileCase> cases = {
      {"stalled output, then Ctrl+C", V,Kitty(), std::string(KittyAnswers), Nothing, false,
       StallThenSend("\x03"), Exits(255)},
      {"stalled output, then a runtime error", V,
       {{"VARHIST_TERMINAL", "kitty"},
        {"LD_PRELOAD", FAKETIME_LIBRARY},
        {"FAKETIME", faketime_error},
        {"TZ", "UTC"},
        {"ASAN_OPTIONS", "verify_asan_link_order=0"}},
       std::string(KittyAnswers), Nothing, false, StallThenSend("a"), Exits(207)},
      {"stalled output, then the graphics error line", V,{{"TERM", "dumb"}}, "", Nothing, true,
       [](PtyRun&) {}, Exits(1)},
      {"chafa with no threads to start obeys SIGTERM", V,{{"VARHIST_TERMINAL", "symbols"}}, "",
       AsNobodyWithProcesses(1), false,
       [](PtyRun& run) {
         ASSERT_TRUE(run.WaitFor(ChartRowsDrawn));
         run.Signal(SIGTERM);
       },
       Dies(SIGTERM), "", true, false, false, "", true},
      // The drawing's own thread starts, none of chafa's workers can.
      {"chafa with no workers to start reads Ctrl+C", V, {{"VARHIST_TERMINAL", "symbols"}}, "",
       AsNobodyWithProcesses(2), false,
       [](PtyRun& run) {
         ASSERT_TRUE(run.WaitFor(ChartRowsDrawn));
         run.Send("\x03");
       },
       Exits(255), "", true, false, false, "", true},
      {"SIGHUP ignored from the start stays ignored", V,Kitty(), std::string(KittyAnswers),
       Ignoring(SIGHUP), false, SignalAfterTheImage({SIGHUP, SIGTERM}), Dies(SIGTERM)},
      {"SIGINT ignored from the start stays ignored", V,Kitty(), std::string(KittyAnswers),
       Ignoring(SIGINT), false, SignalAfterTheImage({SIGINT, SIGTERM}), Dies(SIGTERM)},
      {"terminal input hung up", V, {{"VARHIST_TERMINAL", "symbols"}}, "", Nothing, false,
       [](PtyRun& run) {
         ASSERT_TRUE(run.WaitFor(ChartRowsDrawn));
         run.HangUpInput();
       },
       Exits(1), "varhist: the terminal went away\n", true, false, true},
      {"kitty at the 16384-pixel clamp under 300 MB", V,Kitty(),
       "\x1b[6;16;4t\x1b[4;16384;16384t\x1b_Gi=31;OK\x1b\\\x1b[?62;c", AddressSpace(300 << 20),
       false, KeysToTheEnd, Exits(0), "", false},
      {"symbols under 200 MB, chafa's threads short of memory", V,
       {{"VARHIST_TERMINAL", "symbols"}}, "", AddressSpace(200 << 20), false,
       KeysAtEachSymbolsDrawing, Exits(0), "", false},
      {"symbols at 1600 x 1000 pixels under 22 MB, short of memory for the drawing", V,
       {{"TERM", "xterm-kitty"}, {"VARHIST_TERMINAL", "symbols"}}, "",
       LargeTerminalUnder(22 << 20), false, KeysAtEachSymbolsDrawing, Exits(1), "", false},
      {"answers one byte every 30 ms are answers, not keys", V, {}, "", Nothing, false,
       [](PtyRun& run) {
         for (char byte : KittyAnswers) {  // the pace of a slow link, not a wait
           run.Send(std::string(1, byte));
           std::this_thread::sleep_for(std::chrono::milliseconds(30));
         }
         AfterTheImage(run, [](PtyRun& r) { r.Signal(SIGTERM); });  // a kitty image: answered
       },
       Dies(SIGTERM)},
      {"SIGTSTP in the middle of a sixel image", V, {{"VARHIST_TERMINAL", "sixel"}},
       "\x1b[6;17;8t\x1b[4;850;1280t\x1b[?62;4c", Nothing, false, StopInTheImage, Dies(SIGTERM)},
      {"reachtree on a full pipe that does not block", R, {}, "", Nothing, false,
       [](PtyRun&) {}, Exits(0), "", true, true, false, Report()},
  };
  for (int signal_number : EndingSignals()) {
    cases.push_back({std::string("fatal signal ") + std::to_string(signal_number),
                     V, Kitty(), std::string(KittyAnswers), Nothing, false,
                     SignalAfterTheImage({signal_number}), Dies(signal_number)});
  }
  return cases;
}

// Whether the user nobody may run the program; a build below a private folder (root's home)
// is out of its reach.
bool NobodyCanRun(const char* program) {
  return testing_support::RunInChild([program] {
           _exit(BecomeNobody() && access(program, X_OK) == 0 ? 0 : 1);
         }).exit_code == 0;
}

bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

TEST(HostileTest, EveryCaseEndsInTimeWithItsCodeAndTheTerminalBack) {
  ASSERT_NE(std::string(FAKETIME_LIBRARY), "") << "libfaketime is missing (package faketime)";
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    if (!c.under_sanitizer && UnderSanitizer()) continue;
    if (c.as_nobody && !NobodyCanRun(c.program)) {
      std::printf("left out: the user nobody cannot reach %s\n", c.program);
      continue;
    }
#if defined(UNDER_EMULATOR)
    // The emulator itself needs threads, which the limit of one process refuses, and it
    // passes no address-space limit on to the program.
    if (c.as_nobody || !c.under_sanitizer) continue;
#endif
    PtyRun run(c.program, c.entries, c.answers, c.in_child, c.stall_first, c.full_pipe,
               c.own_input);
    c.act(run);
    EXPECT_EQ(run.Wait(), c.ending) << run.Errors();
    EXPECT_TRUE(run.ModesBack());
    if (!c.report.empty()) {
      // Compared whole, shown only by its size: the filling alone is 64 KB.
      std::string expected = std::string(run.Filled(), 'x') + c.report;
      EXPECT_TRUE(run.Shown() == expected)
          << run.Shown().size() << " bytes, wanted " << expected.size();
    }
    if (!c.error_line.empty()) {
      EXPECT_EQ(run.Errors(), c.error_line);
    }
  }
}

// One headless run writing images under an address-space limit: how it ended and what it
// left in its folder.
struct LimitedRun {
  testing_support::ChildResult run;
  std::set<std::string> files;
};

LimitedRun ImagesUnder(rlim_t kilobytes) {
  testing_support::TemporaryFolder folder;
  testing_support::ChildResult run = testing_support::RunInChild([&] {
    setenv("VARHIST_DEVICE", "image", 1);
    setenv("VARHIST_IMAGE_DIR", folder.Path().c_str(), 1);
    AddressSpace(kilobytes << 10)();
    testing_support::ExecProgram(V, "varhist");
  });
  return {run, folder.Entries()};
}

// Under every limit from the smallest that writes the four charts down to where the C
// library itself can no longer be loaded, 4 KB apart: the run writes the charts, or stops
// with the out-of-memory line and exit code 1, leaving only whole charts before it; never a
// signal's death or a part-written image. Where that band lies moves from build to build,
// so the smallest limit that writes the charts is searched for first.
TEST(HostileTest, ImagesUnderEveryAddressSpaceLimitEndInOrder) {
  if (UnderSanitizer()) GTEST_SKIP() << "the sanitizer's maps need far more address space";
#if defined(UNDER_EMULATOR)
  GTEST_SKIP() << "the emulator's own maps count against the limit";
#endif
  const std::set<std::string> all = {"chart-1.png", "chart-2.png", "chart-3.png", "chart-4.png"};
  auto whole = [&](rlim_t kilobytes) {
    LimitedRun limited = ImagesUnder(kilobytes);
    return limited.run.exit_code == 0 && limited.files == all;
  };
  rlim_t fails = 256, writes = 256 << 10;
  ASSERT_FALSE(whole(fails));
  ASSERT_TRUE(whole(writes));
  while (writes - fails > 4) {
    rlim_t middle = (fails + writes) / 2;
    (whole(middle) ? writes : fails) = middle;
  }
  int out_of_memory = 0;
  for (rlim_t kilobytes = writes; kilobytes > 256; kilobytes -= 4) {
    SCOPED_TRACE(std::to_string(kilobytes) + " KB");
    LimitedRun limited = ImagesUnder(kilobytes);
    const testing_support::ChildResult& run = limited.run;
    if (run.exit_code == 127) {  // the dynamic loader's failure: no code of the program ran
      EXPECT_TRUE(limited.files.empty());
      break;
    }
    EXPECT_EQ(run.signal, 0) << strsignal(run.signal) << "; " << run.errors;
    EXPECT_TRUE(run.output.empty()) << run.output;
    if (run.exit_code == 0) {
      EXPECT_EQ(limited.files, all);
    } else {
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.errors, "varhist: out of memory\n");
      for (size_t chart = 1; chart <= limited.files.size(); ++chart) {
        EXPECT_EQ(limited.files.count("chart-" + std::to_string(chart) + ".png"), 1u);
      }
      ++out_of_memory;
    }
    if (testing::Test::HasFailure()) break;  // the first wrong ending tells it
  }
  EXPECT_GT(out_of_memory, 0) << "no limit between the loader's and the charts' ran out";
}

}  // namespace
