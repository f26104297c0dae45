/*
 * Implements the same socket operations on Windows Sockets: Start must succeed through WSAStartup
 * before any other call, handles are SOCKET values widened to Handle, and WaitReadable waits with
 * select where the POSIX version polls.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "ServerSockets.h"

namespace serversockets {

bool Start() {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

Handle Listen(const std::string& address, uint16_t port, uint16_t* boundPort, std::string* error) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  // inet_addr returns INADDR_NONE both for text that is no address and for the broadcast address
  // itself, so that one address is let through by name.
  a.sin_addr.s_addr = inet_addr(address.c_str());
  if (a.sin_addr.s_addr == INADDR_NONE && address != "255.255.255.255") {
    *error = "not a dotted IPv4 address: " + address;
    return kNone;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    *error = "socket: error " + std::to_string(WSAGetLastError());
    return kNone;
  }
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0) {
    *error = "bind/listen: error " + std::to_string(WSAGetLastError());
    closesocket(s);
    return kNone;
  }
  int len = sizeof a;
  // Reads back the port the system chose when port 0 was asked for.
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  *boundPort = ntohs(a.sin_port);
  return static_cast<Handle>(s);
}

Handle Accept(Handle listener) {
  SOCKET s = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
  return s == INVALID_SOCKET ? kNone : static_cast<Handle>(s);
}

Handle Connect(const std::string& address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = inet_addr(address.c_str());
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) return kNone;
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    closesocket(s);
    return kNone;
  }
  return static_cast<Handle>(s);
}

long Receive(Handle socket, char* buffer, size_t size) {
  return recv(static_cast<SOCKET>(socket), buffer, static_cast<int>(size), 0);
}

bool SendAll(Handle socket, const char* bytes, size_t count) {
  while (count > 0) {
    // Partial sends are repeated until every byte is out; a result of 0 or SOCKET_ERROR ends with
    // false.
    int n = send(static_cast<SOCKET>(socket), bytes, static_cast<int>(count), 0);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

void Close(Handle socket) {
  if (socket != kNone) closesocket(static_cast<SOCKET>(socket));
}

bool WaitReadable(const std::vector<Handle>& sockets, int timeoutMs, std::vector<bool>* ready) {
  fd_set set;
  FD_ZERO(&set);
  for (Handle h : sockets) FD_SET(static_cast<SOCKET>(h), &set);
  // Splits the milliseconds into seconds and microseconds: 2500 ms gives 2 s and 500000 µs.
  timeval t{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  // select overwrites the set with only the readable sockets; Windows Sockets ignores the first
  // argument.
  const int n = select(0, &set, nullptr, nullptr, &t);
  ready->assign(sockets.size(), false);
  if (n == SOCKET_ERROR) return false;
  // Membership in the set that select left behind is what marks socket i as ready.
  for (size_t i = 0; i < sockets.size(); ++i) (*ready)[i] = FD_ISSET(static_cast<SOCKET>(sockets[i]), &set) != 0;
  return true;
}

}  // namespace serversockets
