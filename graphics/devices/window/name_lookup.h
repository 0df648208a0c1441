// Looking up a remote display's host name within a deadline; a lookup not done by then is
// left to end by itself, so that the caller never waits longer.
#pragma once

#include <netdb.h>

#include "graphics/devices/window/display_wait.h"

namespace graphics {

struct NameLookup {
  addrinfo* found = nullptr;  // the stream addresses, freed with freeaddrinfo; or none
  bool late = false;          // the lookup did not end by the deadline
};

// Looks up `host` with `port` for a stream connection.
NameLookup LookUpName(const char* host, const char* port, ProbeClock::time_point deadline);

}  // namespace graphics
