// A remote display's name looked up within a deadline: numeric and local names found with
// their port; a name server that never answers given up on at the deadline. Built against
// the window's lookup and against the plain one in a thread.
#include "graphics/devices/window/name_lookup.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using graphics::LookUpName;
using graphics::ProbeClock;

// Generous: a local name is found at once.
constexpr std::chrono::seconds Patience(20);

// The port of an address found, or -1 for another family.
int PortOf(const addrinfo* address) {
  if (address->ai_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in*>(address->ai_addr)->sin_port);
  }
  if (address->ai_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(address->ai_addr)->sin6_port);
  }
  return -1;
}

TEST(NameLookupTest, FindsNumericAndLocalNamesWithTheirPort) {
  for (const char* host : {"127.0.0.1", "::1", "localhost"}) {
    graphics::NameLookup lookup = LookUpName(host, "6001", ProbeClock::now() + Patience);
    ASSERT_FALSE(lookup.late) << host;
    ASSERT_NE(lookup.found, nullptr) << host;
    for (const addrinfo* address = lookup.found; address != nullptr; address = address->ai_next) {
      EXPECT_EQ(address->ai_socktype, SOCK_STREAM) << host;
      EXPECT_EQ(PortOf(address), 6001) << host;
    }
    freeaddrinfo(lookup.found);
  }
}

TEST(NameLookupTest, AMalformedAddressFindsNothing) {
  graphics::NameLookup lookup = LookUpName("127.0.0.1", "no-such-service-name",
                                           ProbeClock::now() + Patience);
  EXPECT_FALSE(lookup.late);
  EXPECT_EQ(lookup.found, nullptr);
}

// In this process's own mount and network namespaces: the loopback up, a name server on it
// that takes every query and answers none, named by the resolver's file. False where the
// namespaces cannot be made (no privilege).
bool SilentNameServer() {
  if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  int control = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq loopback{};
  std::strcpy(loopback.ifr_name, "lo");
  loopback.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
  if (control < 0 || ioctl(control, SIOCSIFFLAGS, &loopback) != 0) return false;
  int server = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  char path[] = "/tmp/name-lookup-resolv-XXXXXX";
  int file = mkstemp(path);
  const std::string conf = "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
  bool written = file >= 0 && write(file, conf.data(), conf.size()) == ssize_t(conf.size());
  bool mounted = written && mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
  if (file >= 0) unlink(path);
  return mounted;
}

// The lookup waits for the silent name server only until the deadline, and says it is late.
TEST(NameLookupTest, ASilentNameServerIsGivenUpOnAtTheDeadline) {
  constexpr int Late = 0, NotLate = 1, NoNamespace = 2;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!SilentNameServer()) _exit(NoNamespace);
    graphics::NameLookup lookup = LookUpName("display.varhist.example", "6000",
                                             ProbeClock::now() + std::chrono::milliseconds(300));
    _exit(lookup.late && lookup.found == nullptr ? Late : NotLate);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  if (WEXITSTATUS(status) == NoNamespace) GTEST_SKIP() << "no namespaces of its own";
  EXPECT_EQ(WEXITSTATUS(status), Late);
}

}  // namespace
