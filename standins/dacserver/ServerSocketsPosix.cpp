/*
 * Implements the socket operations on POSIX sockets: Listen, Accept and Connect hand out
 * descriptors as Handle values, Receive and SendAll move bytes, and WaitReadable polls a set of
 * handles with a timeout. Start must run before the others, so that a send to a peer that has gone
 * fails with an error and does not end the process through SIGPIPE.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ServerSockets.h"

namespace serversockets {

bool Start() {
  signal(SIGPIPE, SIG_IGN);  // a client gone while we send is an error, not an end
  return true;
}

Handle Listen(const std::string& address, uint16_t port, uint16_t* boundPort, std::string* error) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) {
    *error = "not a dotted IPv4 address: " + address;
    return kNone;
  }
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return kNone;
  }
  int on = 1;
  // Lets the port be bound again while connections from an earlier run still linger; the result is
  // ignored, so bind alone decides.
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0) {
    *error = std::string("bind/listen: ") + std::strerror(errno);
    close(s);
    return kNone;
  }
  socklen_t len = sizeof a;
  // With port 0 the system picked the port, so the real one is read back from the socket.
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  *boundPort = ntohs(a.sin_port);
  return s;
}

Handle Accept(Handle listener) {
  int s = accept(static_cast<int>(listener), nullptr, nullptr);
  return s < 0 ? kNone : s;
}

Handle Connect(const std::string& address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) return kNone;
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return kNone;
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return kNone;
  }
  return s;
}

long Receive(Handle socket, char* buffer, size_t size) {
  return static_cast<long>(recv(static_cast<int>(socket), buffer, size, 0));
}

bool SendAll(Handle socket, const char* bytes, size_t count) {
  // send may take fewer bytes than offered, so the rest is sent again until all are out or a call
  // fails.
  while (count > 0) {
    ssize_t n = send(static_cast<int>(socket), bytes, count, 0);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

void Close(Handle socket) {
  if (socket != kNone) close(static_cast<int>(socket));
}

bool WaitReadable(const std::vector<Handle>& sockets, int timeoutMs, std::vector<bool>* ready) {
  std::vector<pollfd> fds;
  for (Handle h : sockets) fds.push_back({static_cast<int>(h), POLLIN, 0});
  const int n = poll(fds.data(), fds.size(), timeoutMs);
  ready->assign(sockets.size(), false);
  // A wait cut short by a signal counts as success with nothing ready, not as a failed wait.
  if (n < 0) return errno == EINTR;
  // A hang-up or error also marks the socket ready, so the next Receive reports it as 0 or a
  // negative count.
  for (size_t i = 0; i < fds.size(); ++i) (*ready)[i] = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  return true;
}

}  // namespace serversockets
