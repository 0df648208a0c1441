// Looking up a host name within a deadline where the C library has no asynchronous lookup:
// a plain getaddrinfo in a thread of its own, which a lookup not done by then is left to.
#include "graphics/devices/window/name_lookup.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace graphics {
namespace {

// What the lookup's thread and its caller share; the last of them to let go frees it.
struct Lookup {
  std::string host, port;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  addrinfo* found = nullptr;

  ~Lookup() {
    if (found != nullptr) freeaddrinfo(found);
  }
};

void Run(const std::shared_ptr<Lookup>& lookup) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(lookup->host.c_str(), lookup->port.c_str(), &hints, &found) != 0) {
    found = nullptr;
  }
  std::lock_guard lock(lookup->mutex);
  lookup->found = found;
  lookup->done = true;
  lookup->ended.notify_one();
}

}  // namespace

NameLookup LookUpName(const char* host, const char* port, ProbeClock::time_point deadline) {
  auto lookup = std::make_shared<Lookup>();
  lookup->host = host;
  lookup->port = port;
  try {
    std::thread(Run, lookup).detach();
  } catch (const std::system_error&) {
    return {};  // no thread left to start: no lookup, as where getaddrinfo_a cannot start one
  }
  std::unique_lock lock(lookup->mutex);
  if (!lookup->ended.wait_until(lock, deadline, [&lookup] { return lookup->done; })) {
    return {nullptr, true};
  }
  return {std::exchange(lookup->found, nullptr)};
}

}  // namespace graphics
