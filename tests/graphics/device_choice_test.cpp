// The device choice: the kind the settings name, and none, after the reason, where that
// device cannot be had.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <link.h>
#include <pty.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "graphics/core/framebuffer.h"
#include "graphics/device_choice.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace {

// What one opening gave: the device, and the text it wrote on standard error meanwhile.
struct Opened {
  std::unique_ptr<graphics::Device> device;
  std::string errors;
};

Opened Open(const graphics::DeviceSettings& settings) {
  testing::internal::CaptureStderr();
  // The text can be fetched only after the opening, so `errors` starts empty and is filled by the
  // next line, which also ends the capture.
  Opened opened{graphics::OpenDevice(settings), {}};
  opened.errors = testing::internal::GetCapturedStderr();
  return opened;
}

class DeviceChoiceTest : public testing::Test {
 protected:
  // A display named in the environment of whoever runs the tests would change which device is
  // tried. The fixture is made anew for each test, so each starts without one.
  DeviceChoiceTest() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
};

TEST_F(DeviceChoiceTest, NoneIsADeviceWithoutAScreen) {
  graphics::DeviceSettings settings;
  settings.kind = graphics::DeviceKind::None;
  Opened opened = Open(settings);
  EXPECT_EQ(opened.errors, "");
  // None is an object and not a null pointer, so a caller may ask for its size and keys without a
  // check; the empty size is what marks it.
  ASSERT_NE(opened.device, nullptr);
  EXPECT_TRUE(opened.device->Size().Empty());
  EXPECT_FALSE(opened.device->KeyWaiting());
}

TEST_F(DeviceChoiceTest, ImageWritesIntoTheFolderUnderTheStem) {
  testing_support::TemporaryFolder folder;
  graphics::DeviceSettings settings;
  settings.kind = graphics::DeviceKind::Image;
  settings.image = {folder.Path(), "frame"};
  Opened opened = Open(settings);
  EXPECT_EQ(opened.errors, "");
  // An empty size would mean that none had taken the image device's place, and then there would be
  // no file to look for.
  ASSERT_FALSE(opened.device->Size().Empty());
  opened.device->Show(graphics::Framebuffer(64, 48));
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"frame-1.png"});
}

// The test program's own file with its bytes changed: an ELF shared object of the class,
// byte order and processor a module must have.
std::string OwnFileChanged(const std::function<void(std::string&)>& change) {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string changed = bytes.str();
  change(changed);
  return changed;
}

template <typename Field>
std::function<void(std::string&)> Setting(size_t offset, Field value) {
  return [offset, value](std::string& bytes) { std::memcpy(&bytes[offset], &value, sizeof value); };
}

std::function<void(std::string&)> CutTo(size_t size) {
  return [size](std::string& bytes) { bytes.resize(size); };
}

// What stands at a module's path: nothing, a file with these bytes, a folder or a FIFO.
struct ModuleFile {
  enum Kind { None, File, Folder, Fifo } kind = None;
  std::string bytes = {};
  void MakeAt(const std::string& path) const {
    if (kind == File) std::ofstream(path, std::ios::binary) << bytes;
    if (kind == Folder) mkdir(path.c_str(), 0755);
    if (kind == Fifo) mkfifo(path.c_str(), 0644);
  }
};

ModuleFile Bytes(std::string bytes) { return {ModuleFile::File, std::move(bytes)}; }

// Each device that cannot be had says why in one line, with the settings' hint where the
// module does not load, and none takes its place; a module is looked for only at the path
// the settings give, and a file there that is no module of this program is named with what
// is wrong before the loader maps it (a file cut short would fault inside the loader;
// opening a FIFO would wait for a writer).
TEST_F(DeviceChoiceTest, ADeviceThatCannotBeHadGivesItsReasonAndNone) {
  const char* own_bits = sizeof(void*) == 8 ? "64-bit" : "32-bit";
  const char* other_bits = sizeof(void*) == 8 ? "32-bit" : "64-bit";
  const uint8_t other_class = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
  const std::string own = OwnFileChanged([](std::string&) {});
  const uint8_t other_order = own[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;
  ElfW(Half) own_machine;
  std::memcpy(&own_machine, &own[offsetof(ElfW(Ehdr), e_machine)], sizeof own_machine);
  const ElfW(Half) other_machine = own_machine == EM_S390 ? EM_X86_64 : EM_S390;
  const std::string window_fault =
      "graphics_tests: the window device cannot be loaded: .*/window\\.so: ";
  const std::string window_hint = " \\(install window-package\\)\n";
  struct Case {
    const char* name;
    graphics::DeviceKind kind;
    const char* display;
    ModuleFile module;  // at the window module's path
    std::string errors;  // a pattern for the whole of standard error
  } cases[] = {
      {"window, no display", graphics::DeviceKind::Window, nullptr, {},
       "graphics_tests: the window cannot be opened: neither DISPLAY nor "
       "WAYLAND_DISPLAY is set\n"},
      {"window, no module", graphics::DeviceKind::Window, ":99", {},
       window_fault + "cannot open shared object file: No such file or directory "
       "\\(install window-package\\)\n"},
      {"terminal, no module", graphics::DeviceKind::Terminal, nullptr, {},
       "graphics_tests: the terminal device cannot be loaded: "
       ".*/terminal\\.so: cannot open shared object file: No such file or directory "
       "\\(install terminal-package\\)\n"},
      {"window module cut inside its segments", graphics::DeviceKind::Window, ":99",
       Bytes(OwnFileChanged(CutTo(4096))), window_fault + "truncated at 4096 bytes" + window_hint},
      {"window module empty", graphics::DeviceKind::Window, ":99", Bytes(""),
       window_fault + "truncated at 0 bytes" + window_hint},
      {"window module cut inside its ELF header", graphics::DeviceKind::Window, ":99",
       Bytes(OwnFileChanged(CutTo(20))), window_fault + "truncated at 20 bytes" + window_hint},
      {"window module's program headers beyond its end", graphics::DeviceKind::Window, ":99",
       Bytes(OwnFileChanged(Setting(offsetof(ElfW(Ehdr), e_phoff), ElfW(Off){1} << 30))),
       window_fault + "truncated at [0-9]+ bytes" + window_hint},
      {"window module a script", graphics::DeviceKind::Window, ":99", Bytes("#!/bin/sh\n"),
       window_fault + "not an ELF file" + window_hint},
      {"window module of the other class", graphics::DeviceKind::Window, ":99",
       Bytes(OwnFileChanged(Setting(EI_CLASS, other_class))),
       window_fault + "built for " + other_bits + " programs, not " + own_bits +
           " ones" + window_hint},
      {"window module of the other byte order", graphics::DeviceKind::Window, ":99",
       Bytes(OwnFileChanged(Setting(EI_DATA, other_order))),
       window_fault + "built for the other byte order" + window_hint},
      {"window module for another processor", graphics::DeviceKind::Window, ":99",
       Bytes(OwnFileChanged(Setting(offsetof(ElfW(Ehdr), e_machine), other_machine))),
       window_fault + "built for another processor \\(ELF machine " +
           std::to_string(other_machine) + "\\)" + window_hint},
      {"window module an object file", graphics::DeviceKind::Window, ":99",
       Bytes(OwnFileChanged(Setting(offsetof(ElfW(Ehdr), e_type), ElfW(Half){ET_REL}))),
       window_fault + "not a shared object" + window_hint},
      {"window module a folder", graphics::DeviceKind::Window, ":99", {ModuleFile::Folder},
       window_fault + "not a regular file" + window_hint},
      {"window module a FIFO", graphics::DeviceKind::Window, ":99", {ModuleFile::Fifo},
       window_fault + "not a regular file" + window_hint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryFolder folder;
    graphics::DeviceSettings settings;
    settings.kind = c.kind;
    settings.window_module = folder / "window.so";
    settings.terminal_module = folder / "terminal.so";
    settings.window_module_hint = "install window-package";
    settings.terminal_module_hint = "install terminal-package";
    c.module.MakeAt(settings.window_module);
    if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
    Opened opened = Open(settings);
    unsetenv("DISPLAY");
    EXPECT_TRUE(std::regex_match(opened.errors, std::regex(c.errors))) << opened.errors;
    ASSERT_NE(opened.device, nullptr);
    EXPECT_TRUE(opened.device->Size().Empty());
  }
}

// Auto takes the window where a display is named, else the terminal where standard input and
// output both are one, else none; each device that was there and failed says why.
TEST_F(DeviceChoiceTest, AutoTriesTheWindowThenTheTerminalThenTakesNone) {
  // `[^\n]*` cannot cross a line end, so each such pattern stands for exactly one line. With a
  // display and a terminal both lines are expected, the window's first, which pins the order of
  // the tries; an empty pattern demands silence.
  struct Case {
    const char* name;
    const char* display;
    const char* wayland_display;
    bool input_terminal, output_terminal;
    const char* errors;  // a pattern for the whole of standard error
  } cases[] = {
      {"no display, no terminal", nullptr, nullptr, false, false, ""},
      {"an X display", ":99", nullptr, false, false,
       "[^\n]*the window device cannot be loaded[^\n]*\n"},
      {"a Wayland display", nullptr, "wayland-9", false, false,
       "[^\n]*the window device cannot be loaded[^\n]*\n"},
      {"a terminal", nullptr, nullptr, true, true,
       "[^\n]*the terminal device cannot be loaded[^\n]*\n"},
      {"a display, then a terminal", ":99", nullptr, true, true,
       "[^\n]*the window device cannot be loaded[^\n]*\n"
       "[^\n]*the terminal device cannot be loaded[^\n]*\n"},
      {"only the input a terminal", nullptr, nullptr, true, false, ""},
      {"only the output a terminal", nullptr, nullptr, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int master, terminal;
    // A pseudo-terminal makes the terminal cases independent of where the tests run: its
    // `terminal` end counts as a terminal for whichever standard file it replaces.
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    // Stands in where a standard file is to be no terminal; opened for both directions, as it may
    // serve as input or as output.
    int null = open("/dev/null", O_RDWR);
    // The opening runs in a child because it needs other standard files and environment variables;
    // those changes end with the child and touch neither the test program nor the next case.
    testing_support::ChildResult result = testing_support::RunInChild(
        [&] {
          dup2(c.input_terminal ? terminal : null, STDIN_FILENO);
          if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
          if (c.wayland_display != nullptr) setenv("WAYLAND_DISPLAY", c.wayland_display, 1);
          // `kind` is left as the settings have it by default, so this covers the choice made when
          // nobody names a device.
          graphics::DeviceSettings settings;
          settings.window_module = "/nowhere/window.so";
          settings.terminal_module = "/nowhere/terminal.so";
          // The device exists only in the child's memory, so the exit code carries the answer: 0
          // for an empty size, which is none, and 1 for a device with a screen.
          _exit(graphics::OpenDevice(settings)->Size().Empty() ? 0 : 1);
        },
        c.output_terminal ? terminal : null);
    // Each pass opens its own three descriptors, so they are closed here and do not pile up over
    // the cases.
    close(null);
    close(terminal);
    close(master);
    EXPECT_EQ(result.exit_code, 0) << "none takes the place of every device";
    EXPECT_TRUE(std::regex_match(result.errors, std::regex(c.errors))) << result.errors;
  }
}

}  // namespace
