// The few socket operations the DAC server needs, with one implementation
// on POSIX sockets and one on Windows Sockets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace serversockets {

using Handle = intptr_t;
constexpr Handle kNone = -1;

bool Start();  // Windows Sockets needs starting; true elsewhere
// A listening TCP socket on address (dotted IPv4) and port (0: any free
// one); *boundPort gets the port. kNone with *error on failure.
Handle Listen(const std::string& address, uint16_t port, uint16_t* boundPort, std::string* error);
Handle Accept(Handle listener);
// A client connection (for tests and tools); kNone on failure.
Handle Connect(const std::string& address, uint16_t port);
// Bytes received (> 0), 0 when the peer closed, < 0 on an error.
long Receive(Handle socket, char* buffer, size_t size);
// Sends all bytes; false on an error.
bool SendAll(Handle socket, const char* bytes, size_t count);
void Close(Handle socket);
// Waits up to timeoutMs for any of the sockets to become readable; ready[i]
// says which. False on an error of the wait itself.
bool WaitReadable(const std::vector<Handle>& sockets, int timeoutMs, std::vector<bool>* ready);

}  // namespace serversockets
