// Headless device: every shown frame becomes a PNG file and is answered by one key.
// Depends on the PNG encoding alone, which has its own deflate. Cannot show anything live;
// the key it offers is always Enter, as the key-per-frame device's.
#include "graphics/devices/image/image.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <utility>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "graphics/codecs/png/png_encoding.h"
#include "graphics/core/framebuffer.h"
#include "graphics/core/key_per_frame_device.h"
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
// behind. Its name is published before the file is created and unpublished once the file is
// gone or has taken the image's name, so a stop at any moment, by a fault signal sent from
// outside too, finds it; the name is written only while it is not published.
char pending[PATH_MAX];
volatile sig_atomic_t pending_published = 0;

void RemovePending() {
  if (pending_published) unlink(pending);
}

void Publish(const std::string& name) {
  std::memcpy(pending, name.c_str(), name.size() + 1);
  std::atomic_signal_fence(std::memory_order_release);
  pending_published = 1;
}

void Unpublish() {
  pending_published = 0;
  std::atomic_signal_fence(std::memory_order_release);
}

// Six random letters and digits in place of the name's last six characters, as mkstemp
// chooses them; mkstemp itself names the file only as it creates it, too late for the hook.
void Randomise(std::string& name) {
  static constexpr char Characters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr uint64_t Count = sizeof Characters - 1;
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
    // Where the call is refused (a sandbox): the time and the process, which differ from
    // run to run; the exclusive creation sorts out the rest.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    bits = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
           static_cast<uint64_t>(now.tv_sec) ^ (static_cast<uint64_t>(getpid()) << 32);
  }
  for (size_t at = name.size() - 6; at < name.size(); ++at, bits /= Count) {
    name[at] = Characters[bits % Count];
  }
}

// Creates the temporary file under a fresh random name, published first; -1 with errno
// where it cannot. A name that is taken already is another's, unpublished before the next
// try; as mkstemp, it gives up after many.
int CreatePending(std::string& name) {
  for (int tries = 0; tries < 100; ++tries) {
    Randomise(name);
    Publish(name);
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    Unpublish();
    if (errno != EEXIST) return -1;
  }
  return -1;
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
    // The temporary file is made 0600 whatever the mask; an image gets the mode an ordinary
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
    int fd = CreatePending(temporary);
    if (fd < 0) FolderFails(folder_, errno);
    fchmod(fd, 0666 & ~file_mask_);  // as an ordinary new file, under the open's mask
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
      runtime::SignalsHeld held;
      if (ok && !Replace(temporary.c_str(), name.c_str())) {
        ok = false;
        error = errno;
      }
      if (!ok) unlink(temporary.c_str());
      Unpublish();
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
