// The framework's side of the device access that needs no sockets: which
// way DevicePort names (crate library or DAC server), the server's host and
// port, the requests, and the reading of the server's replies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// than kRequestMax characters, when the name holds a control character, or
// when it is blank: a card without a label names no device.
std::string ReadRequest(const std::string& name);
std::string WriteRequest(const std::string& name, int32_t value);

// What a reply said of the device asked: a reply names its device before
// its first '=' (trailing blanks do not count), and only a reply naming the
// device asked is taken for it.
enum class Outcome {
  Done,            // read (the value), or set and acknowledged with the value sent
  NoReply,         // the exchange failed (failure says how; a box said so)
  OtherDevice,     // the reply named another device (otherName)
  NoValue,         // a read reply held no value
  Refused,         // "*WDAC* error", or the crate library's 0
  OtherValue,      // a set acknowledged with another value than was sent (value)
  SetWithoutValue, // a set acknowledged by a reply that names no value
  NotListed,       // a set acknowledged with -77777: the device is not in the list
};

// Why an exchange gave no reply.
enum class Failure {
  None,
  NotSent,         // no request can name the device (too long a name)
  NoReply,         // none within the time (the time-out box)
  ConnectionLost,  // sending or receiving failed, or the connection was closed
  ReplyTooLong,    // the reply did not end within 2048 bytes
};

struct DeviceResult {
  Outcome outcome = Outcome::NoReply;
  int32_t value = 0;      // Done of a read; OtherValue: the value the server reported;
                          // Refused, SetWithoutValue: the value sent
  std::string otherName;  // OtherDevice: the name as it may be shown
  bool crate = false;     // from the crate library rather than the server
  Failure failure = Failure::None;  // NoReply
  // Refused: what one read of the device after the refusal gave, when it
  // gave a value (-77777: the device is not in the list).
  bool readAfter = false;
  int32_t readValue = 0;
};

// A read reply "name=value": the value is the text after the first '=' up
// to the next '=' or the end, as a decimal integer (leading blanks, sign,
// digits, the rest ignored). No '=', no digits or a number beyond 32 bits
// is no value.
DeviceResult ReadReplyResult(const std::string& reply, const std::string& asked);
// Any reply to a set but exactly "*WDAC* error" (an empty one included)
// means set. Where it names the device with a value, the value says what
// was set (OtherValue when it is not the one sent, NotListed for -77777);
// where it names no value, the set stands without one (SetWithoutValue);
// a reply naming another device is no reply to this set.
DeviceResult WriteReplyResult(const std::string& reply, const std::string& asked, int32_t sent);
// A set the supply took: acknowledged with the value sent, another value or
// none.
bool IsSet(const DeviceResult& result);
// What follows "not read" or "not set" in the console: why the
// reply was not taken (" (reply for Q2)", " (no reply)"), or what is known
// of a refusal (" (refused by the server; it reads -900)", " (not in
// DEVICE.LIS)"). The supplies' limits are not known to the framework, so a
// refusal is never said to be of a value beyond them.
std::string NotDoneReason(const DeviceResult& result);
bool IsDenyReply(const std::string& reply);
// A reply that names another device than the one asked ("QT1=1200" when
// QT2 was asked): an earlier request's, which the device's own may follow.
bool NamesOtherDevice(const std::string& reply, const std::string& asked);
// A device name as the devices compare it: trailing blanks do not count.
std::string DeviceKey(const std::string& name);

// One row of a DAC table: the element label, then the setting as the last
// word. False for a row without label or without a whole 32-bit number at
// its end ("not available", "*******").
bool ReadTableRow(const std::string& row, std::string* name, int32_t* value);
// The label of any row of a DAC table, also one without a setting: the
// label's four characters before the blank that begins the setting,
// trailing blanks dropped. Empty when the row names no label.
std::string TableRowLabel(const std::string& row);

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
  // Every text of a complete reply, in order: the server may have sent
  // more than one reply (a late one, one sent twice) before its NUL.
  std::vector<std::string> Messages() const;
  void Clear() { count = 0; }

private:
  char bytes[kReplySize] = {};
  size_t count = 0;
};

}  // namespace dacwire
