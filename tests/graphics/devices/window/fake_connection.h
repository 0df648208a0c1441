// A fake display server's side of one connection: whole sends and receives, and the wait
// for the client to hang up.
#pragma once

#include <cstddef>
#include <string>

namespace fake_display {

// False once the client has hung up.
bool Send(int socket, const std::string& bytes);
bool Receive(int socket, void* into, size_t size);

// Reads and drops what the client sends until it hangs up: a server that stays silent.
void WaitForHangUp(int socket);

}  // namespace fake_display
