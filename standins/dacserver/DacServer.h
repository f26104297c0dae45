// The DAC server's connection loop: accepts clients, cuts their bytes into
// requests, answers each with its reply and a NUL byte. Clients beyond the
// connection limit are answered "*DENY*" and closed; a client silent for
// longer than the idle limit, or sending an overlong request, is closed.
#pragma once
#include <cstdint>
#include <string>

#include "DacRequestHandler.h"
#include "ServerSockets.h"

struct DacServerOptions {
  std::string address = "127.0.0.1";
  uint16_t port = 0;
  int connections = 4;
  int idleSeconds = 300;
};

class DacServer {
public:
  DacServer(DacRequestHandler& handler, DacServerOptions options) : handler(handler), options(options) {}
  // Opens the listening socket; false with *error.
  bool Open(std::string* error);
  uint16_t Port() const { return port; }
  // Serves until Stop is called from a signal or another thread.
  void Run();
  void Stop() { stopping = true; }

private:
  DacRequestHandler& handler;
  DacServerOptions options;
  serversockets::Handle listener = serversockets::kNone;
  uint16_t port = 0;
  volatile bool stopping = false;
};
