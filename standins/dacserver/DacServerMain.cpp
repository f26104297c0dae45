// dacserver: our stand-in DAC server on simulated power supplies.
//   dacserver [--devices FILE] [--state FILE] [--address A] [--port N]
//             [--connections N] [--idle SECONDS] [--port-file FILE]
// Listens on 127.0.0.1 unless another address is given; --port 0 (the
// default) takes any free port, which is printed and, with --port-file,
// written to that file.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DacServer.h"
#include "DeviceTable.h"
#include "TextFile.h"

namespace {

DacServer* gServer = nullptr;

void OnSignal(int) {
  if (gServer) gServer->Stop();
}

int Usage() {
  std::fprintf(stderr,
               "usage: dacserver [--devices FILE] [--state FILE] [--address A] [--port N]\n"
               "                 [--connections N] [--idle SECONDS] [--port-file FILE]\n");
  return 2;
}

bool Number(const char* text, long low, long high, long* value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string devicesPath = "DEVICE.LIS", statePath, portFile;
  DacServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    long n = 0;
    if (arg == "--devices") {
      devicesPath = value;
    } else if (arg == "--state") {
      statePath = value;
    } else if (arg == "--address") {
      options.address = value;
    } else if (arg == "--port-file") {
      portFile = value;
    } else if (arg == "--port" && Number(value, 0, 65535, &n)) {
      options.port = static_cast<uint16_t>(n);
    } else if (arg == "--connections" && Number(value, 1, 32, &n)) {
      options.connections = static_cast<int>(n);
    } else if (arg == "--idle" && Number(value, 1, 86400, &n)) {
      options.idleSeconds = static_cast<int>(n);
    } else {
      return Usage();
    }
  }

  DeviceTable devices;
  std::string error;
  if (!devices.LoadList(devicesPath, &error)) {
    std::fprintf(stderr, "dacserver: %s\n", error.c_str());
    return 1;
  }
  if (!statePath.empty()) devices.LoadState(statePath);

  DacRequestHandler handler(devices, statePath);
  DacServer server(handler, options);
  if (!server.Open(&error)) {
    std::fprintf(stderr, "dacserver: %s\n", error.c_str());
    return 1;
  }
  gServer = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (!portFile.empty()) {
    // Written whole under another name first, so a reader never sees half a port.
    const std::string temporary = portFile + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f || std::fprintf(f, "%u\n", server.Port()) < 0 || textfile::CloseWrittenFile(f) != 0 ||
        (std::remove(portFile.c_str()), std::rename(temporary.c_str(), portFile.c_str())) != 0) {
      std::fprintf(stderr, "dacserver: cannot write %s\n", portFile.c_str());
      return 1;
    }
  }
  std::printf("dacserver: %zu devices, listening on %s:%u\n", devices.Count(), options.address.c_str(),
              server.Port());
  std::fflush(stdout);
  server.Run();
  return 0;
}
