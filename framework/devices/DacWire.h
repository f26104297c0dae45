// The framework's side of the device access that needs no sockets: which
// way DevicePort names (crate library or DAC server), the server's host and
// port, the requests, and the reading of the server's replies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace dacwire {

constexpr size_t kReplySize = 2048;      // a reply with its NUL
constexpr size_t kRequestMax = 99;       // characters of a read or set request
constexpr size_t kAddressPartMax = 19;   // characters of the host and of the port
constexpr int32_t kNotInList = -77777;   // the device is not in the device list

extern const char kTestRequest[];        // "test TCP"
extern const char kDenyPrefix[];         // "*DENY*"
extern const char kWriteError[];         // "*WDAC* error"

// The crate library when the first three characters are "COM" (case counts).
bool IsCrateMode(const char* devicePort);

enum class AddressStatus { Ok, Missing, TooLong, BadPort };

// host$port: the host before the first '$', the port after it read as a
// decimal number (leading blanks, an optional sign, digits). Missing: a part
// is empty or there is no '$'; TooLong: a part holds more than 19
// characters; BadPort: the port is no number from 1 to 65535.
AddressStatus SplitServerAddress(const std::string& devicePort, std::string* host, int32_t* port);

// The host as it is looked up: with the domain suffix unless it holds a '.'.
std::string FullHostName(const std::string& host, const std::string& domainSuffix);
// A host holding a '.' is a dotted address, taken without the suffix.
bool IsDottedHost(const std::string& host);

// "RDAC name" and "WDAC name value"; empty (nothing is sent) when longer
// than kRequestMax characters or when the name holds a control character.
std::string ReadRequest(const std::string& name);
std::string WriteRequest(const std::string& name, int32_t value);

// What a read reply gives: the text after the first '=' up to the next '='
// or the end, as a decimal integer (leading blanks, sign, digits, the rest
// ignored); 0 when there is no '=' or no digits. False only for a number
// beyond 32 bits, which is no DAC value.
bool ReadReplyValue(const std::string& reply, int32_t* value);
bool IsDenyReply(const std::string& reply);
bool IsWriteRefused(const std::string& reply);

// The reply of one exchange as its pieces arrive: Room() bytes may be
// received at Space(); Received(n) takes them in. A reply is complete when
// the last byte received is NUL; it is the text up to the first NUL.
class ReplyBuffer {
public:
  enum class State { Waiting, Complete, Overflow };

  char* Space() { return bytes + count; }
  size_t Room() const { return kReplySize - count; }
  State Received(size_t n);
  std::string Text() const;
  void Clear() { count = 0; }

private:
  char bytes[kReplySize] = {};
  size_t count = 0;
};

}  // namespace dacwire
