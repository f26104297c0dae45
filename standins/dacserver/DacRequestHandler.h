// The DAC server's requests and replies, without sockets: one request text
// in, one reply text out, over the simulated power supplies.
//
//   "test TCP"            -> "*OK* DAC server", or "*DENY* ..." without a free connection
//   "RDAC name"           -> "name=value" ("name=-77777": not in the device list)
//   "WDAC name value"     -> "name=value" when set, "*WDAC* error" when not
//   anything else         -> "*ERROR* unknown request"
#pragma once
#include <cstdint>
#include <string>

#include "DeviceTable.h"

class DacRequestHandler {
public:
  static constexpr const char* kTestReply = "*OK* DAC server";
  static constexpr const char* kDenyReply = "*DENY* no free connection";
  static constexpr const char* kWriteError = "*WDAC* error";
  static constexpr const char* kUnknownReply = "*ERROR* unknown request";
  static constexpr const char* kTooLongReply = "*ERROR* request too long";

  // statePath empty: values set live only as long as the server runs.
  DacRequestHandler(DeviceTable& devices, std::string statePath)
      : devices(devices), statePath(std::move(statePath)) {}

  std::string Reply(const std::string& request);

private:
  DeviceTable& devices;
  std::string statePath;
};

// Bytes of one connection, cut into requests at NUL bytes. A request longer
// than kRequestMax without its NUL overflows: the connection is ended.
class RequestBuffer {
public:
  static constexpr size_t kRequestMax = 2047;

  void Add(const char* bytes, size_t count);
  // The next whole request (without its NUL), false when none is complete.
  bool Next(std::string* request);
  bool Overflowed() const { return overflowed; }

private:
  std::string pending;
  bool overflowed = false;
};
