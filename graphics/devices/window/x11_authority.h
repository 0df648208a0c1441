// The authorization Xlib sends with an X connection's setup, from the user's authority file.
#pragma once

#include <string>

namespace graphics {

// The protocol's name and its data; both empty for none.
struct X11Authorization {
  std::string name, data;
};

// The authorization sent for this connection: XAUTHORITY's (or ~/.Xauthority's) entry for
// display `number` at the address the connected socket comes from, as Xlib chooses it.
X11Authorization X11AuthorizationFor(int socket, int number);

// Whether the probe can send it as it is: an XDM-AUTHORIZATION-1 entry is encrypted anew
// for each connection, which only Xlib's own connection does.
bool SendsAsItIs(const X11Authorization& authorization);

}  // namespace graphics
