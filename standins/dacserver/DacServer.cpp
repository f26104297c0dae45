/*
 * Runs a single-threaded loop. Each pass waits up to 200 ms on the listener and every client,
 * serves the readable clients, drops closed, failed, overflowing and idle ones, then accepts at
 * most one new connection. Clients past options.connections are kept only until their first
 * request can be answered "*DENY*".
 */
#include "DacServer.h"

#include <chrono>
#include <vector>

namespace {

struct Client {
  serversockets::Handle socket;
  RequestBuffer buffer;
  std::chrono::steady_clock::time_point lastHeard;
  bool denied;  // beyond the limit: its first request is answered "*DENY*"
};

constexpr int kDeniedMax = 16;  // waiting to be told; more are closed at once

bool SendReply(serversockets::Handle socket, const std::string& reply) {
  // size() + 1 also sends the string's terminating NUL, which marks the end of the reply for the
  // client.
  return serversockets::SendAll(socket, reply.c_str(), reply.size() + 1);  // with its NUL
}

}  // namespace

bool DacServer::Open(std::string* error) {
  if (!serversockets::Start()) {
    *error = "sockets cannot be started";
    return false;
  }
  listener = serversockets::Listen(options.address, options.port, &port, error);
  return listener != serversockets::kNone;
}

void DacServer::Run() {
  std::vector<Client> clients;
  char chunk[1024];
  while (!stopping) {
    std::vector<serversockets::Handle> sockets{listener};
    for (const Client& c : clients) sockets.push_back(c.socket);
    std::vector<bool> ready;
    if (!serversockets::WaitReadable(sockets, 200, &ready)) break;
    const auto now = std::chrono::steady_clock::now();

    // Walking backward means erasing client i leaves the indices of clients not yet visited valid;
    // ready[i + 1] matches because ready[0] is the listener.
    for (size_t i = clients.size(); i-- > 0;) {
      Client& c = clients[i];
      bool drop = false;
      if (ready[i + 1]) {
        const long n = serversockets::Receive(c.socket, chunk, sizeof chunk);
        if (n <= 0) {
          drop = true;
        } else {
          c.lastHeard = now;
          c.buffer.Add(chunk, static_cast<size_t>(n));
          std::string request;
          while (!drop && c.buffer.Next(&request)) {
            // A denied client gets one deny reply and is dropped, leaving any further requests
            // unanswered.
            if (c.denied) {
              SendReply(c.socket, DacRequestHandler::kDenyReply);
              drop = true;
            } else {
              drop = !SendReply(c.socket, handler.Reply(request));
            }
          }
          if (c.buffer.Overflowed()) {
            SendReply(c.socket, DacRequestHandler::kTooLongReply);
            drop = true;
          }
        }
      } else if (now - c.lastHeard > std::chrono::seconds(c.denied ? 10 : options.idleSeconds)) {
        drop = true;
      }
      if (drop) {
        serversockets::Close(c.socket);
        clients.erase(clients.begin() + static_cast<long>(i));
      }
    }

    if (ready[0]) {
      serversockets::Handle s = serversockets::Accept(listener);
      if (s == serversockets::kNone) continue;
      int served = 0;
      // Denied clients do not count toward the limit: with 4 connections and 4 served, a fifth
      // client is denied, and once 16 denied clients are waiting, further ones are closed
      // unanswered.
      for (const Client& c : clients) served += c.denied ? 0 : 1;
      const bool denied = served >= options.connections;
      if (denied && static_cast<int>(clients.size()) - served >= kDeniedMax) {
        serversockets::Close(s);
      } else {
        // A denied client is closed only after its request has been read:
        // closing on unread bytes would reset the connection and lose the reply.
        clients.push_back(Client{s, RequestBuffer(), now, denied});
      }
    }
  }
  for (Client& c : clients) serversockets::Close(c.socket);
  serversockets::Close(listener);
}
