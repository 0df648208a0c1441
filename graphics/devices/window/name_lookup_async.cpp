// Looking up a host name within a deadline through the C library's asynchronous lookup
// (getaddrinfo_a), which runs it in a thread of its own.
#include "graphics/devices/window/name_lookup.h"

#include <string>

namespace graphics {
namespace {

// A lookup with all it reads and writes, so that one not done by the deadline can be left
// to the C library's thread.
struct Lookup {
  std::string host, port;
  addrinfo hints{};
  gaicb request{};
};

// Waits for the lookup until the deadline; false where it is not done by then, in which
// case the lookup is cancelled or, still under way, left to finish by itself.
bool LookedUp(Lookup* lookup, ProbeClock::time_point deadline) {
  gaicb* requests[] = {&lookup->request};
  for (;;) {
    int left = MillisecondsLeft(deadline);
    timespec wait{left / 1000, left % 1000 * 1000000L};
    int waited = gai_suspend(requests, 1, &wait);
    // gai_suspend can come back while the lookup is still under way (seen right after an
    // earlier lookup ended): only the lookup's own state says whether it is done.
    if (gai_error(&lookup->request) != EAI_INPROGRESS) return true;
    if ((waited != 0 && waited != EAI_ALLDONE && waited != EAI_INTR) || left == 0) break;
  }
  int cancel = gai_cancel(&lookup->request);
  if (cancel == EAI_ALLDONE) return true;
  if (cancel == EAI_CANCELED) delete lookup;
  return false;
}

}  // namespace

NameLookup LookUpName(const char* host, const char* port, ProbeClock::time_point deadline) {
  auto* lookup = new Lookup{host, port};
  lookup->hints.ai_socktype = SOCK_STREAM;
  lookup->request.ar_name = lookup->host.c_str();
  lookup->request.ar_service = lookup->port.c_str();
  lookup->request.ar_request = &lookup->hints;
  gaicb* requests[] = {&lookup->request};
  if (getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
    delete lookup;
    return {};
  }
  if (!LookedUp(lookup, deadline)) return {nullptr, true};
  NameLookup result{gai_error(&lookup->request) == 0 ? lookup->request.ar_result : nullptr};
  delete lookup;
  return result;
}

}  // namespace graphics
