// The authorization Xlib sends with an X connection's setup, from the user's authority file.
#include "graphics/devices/window/x11_authority.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include <X11/X.h>
#include <X11/Xauth.h>

namespace graphics {
namespace {

constexpr const char* CookieName = "MIT-MAGIC-COOKIE-1";
constexpr const char* EncryptedName = "XDM-AUTHORIZATION-1";

struct Address {
  unsigned short family;
  std::string bytes;
};

// The local machine: the entries under its host name.
Address Local() {
  char host[HOST_NAME_MAX + 1] = {};
  gethostname(host, sizeof host - 1);
  return {FamilyLocal, host};
}

// Where the server sees the connection come from, as Xlib names it for the authority file:
// a local socket or the loopback network by the host name, else the peer's address.
Address AddressOf(int socket) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return Local();
  if (peer.ss_family == AF_INET) {
    const in_addr& ip = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
    if ((ntohl(ip.s_addr) >> 24) == IN_LOOPBACKNET) return Local();
    return {FamilyInternet, std::string(reinterpret_cast<const char*>(&ip), sizeof ip)};
  }
  if (peer.ss_family == AF_INET6) {
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&ip)) return Local();
    if (IN6_IS_ADDR_V4MAPPED(&ip)) {
      std::string v4(reinterpret_cast<const char*>(&ip) + 12, 4);
      if (static_cast<unsigned char>(v4[0]) == IN_LOOPBACKNET) return Local();
      return {FamilyInternet, v4};
    }
    return {FamilyInternet6, std::string(reinterpret_cast<const char*>(&ip), sizeof ip)};
  }
  return Local();
}

}  // namespace

X11Authorization X11AuthorizationFor(int socket, int number) {
  Address address = AddressOf(socket);
  std::string display = std::to_string(number);
  char* names[] = {const_cast<char*>(CookieName), const_cast<char*>(EncryptedName)};
  int name_lengths[] = {static_cast<int>(std::strlen(CookieName)),
                        static_cast<int>(std::strlen(EncryptedName))};
  Xauth* entry = XauGetBestAuthByAddr(
      address.family, static_cast<unsigned short>(address.bytes.size()), address.bytes.data(),
      static_cast<unsigned short>(display.size()), display.data(), 2, names, name_lengths);
  if (entry == nullptr) return {};
  X11Authorization found{std::string(entry->name, entry->name_length),
                         std::string(entry->data, entry->data_length)};
  XauDisposeAuth(entry);
  return found;
}

bool SendsAsItIs(const X11Authorization& authorization) {
  return authorization.name != EncryptedName;
}

}  // namespace graphics
