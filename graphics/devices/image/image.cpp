// Headless device: every shown frame becomes a PNG file and is answered by one key.
// Depends on the PNG encoding alone, which has its own deflate. Cannot show anything live;
// the key it offers is always Enter, as the key-per-frame device's.
#include "graphics/devices/image/image.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "graphics/core/framebuffer.h"
#include "graphics/core/key_per_frame_device.h"
#include "graphics/devices/image/png_encoding.h"
#include "runtime/complaint.h"
#include "runtime/exit_codes.h"
#include "runtime/stop.h"

namespace graphics {
namespace {

[[noreturn]] void Fails(const char* what, const std::string& path, int error) {
  runtime::Complain(std::string("cannot write ") + what + " \"" + runtime::Printable(path) +
                    "\": " + std::strerror(error));
  runtime::Stop(runtime::GraphicsErrorExitCode);
}
[[noreturn]] void FolderFails(const std::string& folder, int error) {
  Fails("images into folder", folder, error);
}

// The temporary file being written, for the stop hook, so that no half-written image stays
// behind. The name is written only while it is not published, and the file is created and
// removed with every signal held, so a stop sees either no file or its published name.
char pending[PATH_MAX];
volatile sig_atomic_t pending_published = 0;

// Every signal waits for the scope, the faults too: a fault signal sent from outside must not
// come between a file's creation and its name's publication. Nothing in such a scope can
// fault itself (a few system calls), so no fault of its own is held.
class EverySignalHeld {
 public:
  EverySignalHeld() {
    sigset_t every;
    sigfillset(&every);
    sigprocmask(SIG_BLOCK, &every, &saved_);
  }
  ~EverySignalHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  EverySignalHeld(const EverySignalHeld&) = delete;
  EverySignalHeld& operator=(const EverySignalHeld&) = delete;

 private:
  sigset_t saved_;
};

void RemovePending() {
  if (pending_published) unlink(pending);
}

void Publish(const std::string& name) {
  std::memcpy(pending, name.c_str(), name.size() + 1);
  std::atomic_signal_fence(std::memory_order_release);
  pending_published = 1;
}

bool IsRegularFile(const char* path) {
  struct stat status {};
  return lstat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// Puts the finished file in the place of `name`, which readers see whole at every moment.
// Where an earlier image holds the name, the two are exchanged and the earlier one removed:
// a rename over it costs four to five times as much on ext4, which allocates and starts
// writing out the new file whenever a rename replaces one. Anything else under the name
// (a folder above all) is never moved, not even for a moment: a plain rename replaces it
// or fails. Should another program put something other than an image there between the
// look and the exchange, it goes back at once and the rename decides.
bool Replace(const char* temporary, const char* name) {
  if (IsRegularFile(name) &&
      renameat2(AT_FDCWD, temporary, AT_FDCWD, name, RENAME_EXCHANGE) == 0) {
    if (IsRegularFile(temporary) && unlink(temporary) == 0) return true;
    renameat2(AT_FDCWD, temporary, AT_FDCWD, name, RENAME_EXCHANGE);
  }
  return rename(temporary, name) == 0;
}

class ImageDevice : public KeyPerFrameDevice {
 public:
  ImageDevice(ImageSettings settings, ImageWriter write)
      : folder_(std::move(settings.folder)), stem_(std::move(settings.stem)), write_(write) {
    // mkstemp makes its files 0600 whatever the mask; an image gets the mode an ordinary
    // new file would, so the mask is needed. It can only be read by setting it: set and put
    // back at once, here at the open, so that no file of the run is made under mask 0.
    file_mask_ = umask(0);
    umask(file_mask_);
    runtime::AddStopHook(RemovePending);
  }
  ~ImageDevice() override { runtime::RemoveStopHook(RemovePending); }

  void Show(const Framebuffer& frame) override {
    Write(frame);
    KeyPerFrameDevice::Show(frame);
  }

 private:
  void Write(const Framebuffer& frame) {
    ++shown_;
    std::string base = stem_ + "-" + std::to_string(shown_) + ".png";
    std::string name = folder_ + "/" + base;
    // Written under a temporary name and then given its own, so no half-written image is
    // ever seen.
    std::string temporary = folder_ + "/." + base + ".XXXXXX";
    if (temporary.size() >= sizeof pending) FolderFails(folder_, ENAMETOOLONG);
    int fd;
    {
      EverySignalHeld held;
      fd = mkstemp(temporary.data());
      if (fd >= 0) Publish(temporary);
    }
    if (fd < 0) FolderFails(folder_, errno);
    fchmod(fd, 0666 & ~file_mask_);  // as an ordinary new file, not mkstemp's 0600
    errno = 0;
    FILE* file = fdopen(fd, "wb");
    bool ok = file != nullptr && write_(frame, file);
    int error = errno;
    if (file == nullptr) close(fd);
    if (file != nullptr && fclose(file) != 0 && ok) {
      ok = false;
      error = errno;
    }
    {
      EverySignalHeld held;
      if (ok && !Replace(temporary.c_str(), name.c_str())) {
        ok = false;
        error = errno;
      }
      if (!ok) unlink(temporary.c_str());
      pending_published = 0;
    }
    if (!ok) Fails("image", name, error != 0 ? error : EIO);
  }

  std::string folder_;
  std::string stem_;
  ImageWriter write_;
  int shown_ = 0;
  mode_t file_mask_ = 0;
};

}  // namespace

std::unique_ptr<Device> OpenImageDevice(const ImageSettings& settings, ImageWriter write) {
  const std::string& folder = settings.folder;
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) FolderFails(folder, errno);
  if (!S_ISDIR(status.st_mode)) FolderFails(folder, ENOTDIR);
  if (access(folder.c_str(), W_OK | X_OK) != 0) FolderFails(folder, errno);
  return std::make_unique<ImageDevice>(settings, write);
}

}  // namespace graphics
