/*
 * Turns DevicePort into a server host and port, builds the RDAC and WDAC requests, reads the
 * server's replies into DeviceResult outcomes, reads the rows of a DAC table, and gathers reply
 * bytes in ReplyBuffer until a NUL ends them. A reply counts for a device only when the name
 * before its first '=' matches the name asked, trailing blanks ignored. WriteReplyResult builds on
 * ReadReplyResult, and NotDoneReason turns any outcome that is not a success into the console's
 * text.
 */
#include "DacWire.h"

#include <cstring>

#include "ResFormat.h"
#include "StringTable.h"

namespace dacwire {

const char kTestRequest[] = "test TCP";
const char kDenyPrefix[] = "*DENY*";
const char kWriteError[] = "*WDAC* error";

namespace {

// Why a device was not read or set, as the console says it.
constexpr int32_t kReplyForOther = 6365;
constexpr int32_t kNoValue = 6366;
constexpr int32_t kRefusedBy = 6368;
constexpr int32_t kNotInListText = 6369;
constexpr int32_t kRefusedReads = 6370;
constexpr int32_t kByCrateLibrary = 6371;
constexpr int32_t kByServer = 6372;
constexpr int32_t kNoReplyText = 6376;
constexpr int32_t kConnectionLost = 6377;
constexpr int32_t kReplyTooLong = 6378;
constexpr int32_t kNameTooLong = 6379;

// Leading blanks, an optional sign, digits; *digits says whether any came.
// False when the number leaves 32 bits.
bool LeadingInteger(const std::string& text, int32_t* value, bool* digits) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // A sign with no digits after it returns true with *digits false, so each caller also checks
  // *digits.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  *digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    *digits = true;
    v = v * 10 + (text[i] - '0');
    // Stops once v passes INT32_MAX + 1, so the int64 never overflows. INT32_MAX + 1 itself is let
    // through so that "-2147483648" can be read; "+2147483648" is then refused below.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

bool IsCrateMode(const char* devicePort) { return devicePort && std::strncmp(devicePort, "COM", 3) == 0; }

AddressStatus SplitServerAddress(const std::string& devicePort, std::string* host, int32_t* port) {
  const size_t dollar = devicePort.find('$');
  if (dollar == std::string::npos) return AddressStatus::Missing;
  *host = devicePort.substr(0, dollar);
  std::string portText = devicePort.substr(dollar + 1);
  // For example, "host$8000$x" gives the port text "8000".
  const size_t second = portText.find('$');  // the port part ends at a second '$'
  if (second != std::string::npos) portText.resize(second);
  if (host->empty() || portText.empty()) return AddressStatus::Missing;
  if (host->size() > kAddressPartMax || portText.size() > kAddressPartMax) return AddressStatus::TooLong;
  bool digits = false;
  int32_t value = 0;
  // Text after the digits is ignored, so "8000x" gives port 8000. "0", "-1" and "65536" are
  // BadPort.
  if (!LeadingInteger(portText, &value, &digits) || !digits || value < 1 || value > 65535)
    return AddressStatus::BadPort;
  *port = value;
  return AddressStatus::Ok;
}

bool IsDottedHost(const std::string& host) { return host.find('.') != std::string::npos; }

std::string FullHostName(const std::string& host, const std::string& domainSuffix) {
  return IsDottedHost(host) ? host : host + domainSuffix;
}

namespace {

bool IsDeviceName(const std::string& name) {
  // An empty name also fails, because find_first_not_of returns npos.
  return !HasControlCharacter(name) && name.find_first_not_of(' ') != std::string::npos;
}

}  // namespace

std::string ReadRequest(const std::string& name) {
  const std::string request = "RDAC " + name;
  // The limit covers the whole request, prefix included, so a name can hold at most 94 characters.
  return request.size() > kRequestMax || !IsDeviceName(name) ? std::string() : request;
}

std::string WriteRequest(const std::string& name, int32_t value) {
  // The value's digits and sign count toward the limit too. For example, "WDAC Q1 -1200" is 13
  // characters.
  const std::string request = "WDAC " + name + " " + std::to_string(value);
  return request.size() > kRequestMax || !IsDeviceName(name) ? std::string() : request;
}

namespace {

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A name from the peer as the console may show it: printable, and short.
std::string ShownName(const std::string& name) {
  // Past 16 characters the name is cut and "..." is added. Bytes that are not printable ASCII show
  // as '?'.
  constexpr size_t kShown = 16;
  std::string shown;
  for (size_t i = 0; i < name.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (name.size() > kShown) shown += "...";
  return shown;
}

}  // namespace

DeviceResult ReadReplyResult(const std::string& reply, const std::string& asked) {
  DeviceResult result;
  // A reply without '=' stays NoValue.
  result.outcome = Outcome::NoValue;
  const size_t equals = reply.find('=');
  if (equals == std::string::npos) return result;
  const std::string name = reply.substr(0, equals);
  // Only trailing blanks are dropped, so "QT1 =5" answers "QT1", but " QT1=5" names another
  // device.
  if (WithoutTrailingBlanks(name) != WithoutTrailingBlanks(asked)) {
    result.outcome = Outcome::OtherDevice;
    result.otherName = ShownName(name);
    return result;
  }
  std::string text = reply.substr(equals + 1);
  const size_t next = text.find('=');
  // For example, "Q1=120=x" is read as 120.
  if (next != std::string::npos) text.resize(next);
  bool digits = false;
  int32_t v = 0;
  if (!LeadingInteger(text, &v, &digits) || !digits) return result;
  result.outcome = Outcome::Done;
  result.value = v;
  return result;
}

DeviceResult WriteReplyResult(const std::string& reply, const std::string& asked, int32_t sent) {
  DeviceResult result;
  // The compare is exact: "*WDAC* error " with a trailing blank has no '=' and so becomes
  // SetWithoutValue.
  if (reply == kWriteError) {
    result.outcome = Outcome::Refused;
    result.value = sent;
    return result;
  }
  result = ReadReplyResult(reply, asked);
  switch (result.outcome) {
    case Outcome::OtherDevice: return result;
    case Outcome::Done:
      // What the server says it set; -77777 is its word for a device it
      // does not have.
      if (result.value == kNotInList) result.outcome = Outcome::NotListed;
      else if (result.value != sent) result.outcome = Outcome::OtherValue;
      else result.value = 0;
      return result;
    default:
      // NoValue lands here, as does a reply without '=', an empty one included. The set stands,
      // and the value sent is recorded.
      result.outcome = Outcome::SetWithoutValue;
      result.value = sent;
      return result;
  }
}

bool IsSet(const DeviceResult& result) {
  return result.outcome == Outcome::Done || result.outcome == Outcome::OtherValue ||
         result.outcome == Outcome::SetWithoutValue;
}

std::string NotDoneReason(const DeviceResult& result) {
  switch (result.outcome) {
    case Outcome::OtherDevice: return FormatResText(kReplyForOther, result.otherName.c_str());
    case Outcome::NoValue: return ResText(kNoValue);
    case Outcome::NotListed: return ResText(kNotInListText);
    case Outcome::Refused: {
      // The crate flag decides whether the text names the crate library or the server.
      const std::string by = ResText(result.crate ? kByCrateLibrary : kByServer);
      if (!result.readAfter) return FormatResText(kRefusedBy, by.c_str());
      // A read after the refusal that gave -77777 is reported as "not in the list" rather than as
      // a value.
      if (result.readValue == kNotInList) return ResText(kNotInListText);
      return FormatResText(kRefusedReads, by.c_str(), static_cast<long>(result.readValue));
    }
    case Outcome::NoReply:
      switch (result.failure) {
        case Failure::NotSent: return ResText(kNameTooLong);
        case Failure::NoReply: return ResText(kNoReplyText);
        case Failure::ConnectionLost: return ResText(kConnectionLost);
        case Failure::ReplyTooLong: return ResText(kReplyTooLong);
        case Failure::None: return std::string();
      }
      // Reached only for a Failure value that the inner switch does not list.
      return std::string();
    default: return std::string();
  }
}

bool NamesOtherDevice(const std::string& reply, const std::string& asked) {
  return ReadReplyResult(reply, asked).outcome == Outcome::OtherDevice;
}

std::string DeviceKey(const std::string& name) { return WithoutTrailingBlanks(name); }

// Compares only the first six characters, so a shorter reply never matches.
bool IsDenyReply(const std::string& reply) { return reply.compare(0, std::strlen(kDenyPrefix), kDenyPrefix) == 0; }

bool ReadTableRow(const std::string& row, std::string* name, int32_t* value) {
  // The setting is the last word; the label is all before it, so a label
  // with a blank inside names its own device and not another.
  const std::string text = WithoutTrailingBlanks(row);
  const size_t blank = text.find_last_of(" \t");
  if (blank == std::string::npos) return false;
  const std::string word = text.substr(blank + 1);
  bool digits = false;
  int32_t v = 0;
  // The last word must be all digits after one optional sign. Words such as "12a" or "*******" are
  // refused here, where LeadingInteger alone would stop at the first non-digit and still succeed.
  const size_t signs = word[0] == '-' || word[0] == '+' ? 1 : 0;
  if (word.find_first_not_of("0123456789", signs) != std::string::npos) return false;
  if (!LeadingInteger(word, &v, &digits) || !digits) return false;
  std::string label = text.substr(0, blank);
  while (!label.empty() && (label.back() == ' ' || label.back() == '\t')) label.pop_back();
  // A row whose text before the setting is all blanks names no device.
  if (label.find_first_not_of(" \t") == std::string::npos) return false;
  *name = label;
  if (value) *value = v;
  return true;
}

std::string TableRowLabel(const std::string& row) {
  constexpr size_t kLabel = 4;
  std::string name;
  // A blank at index 4 marks the fixed label column. "QT1  not available" gives "QT1" even though
  // it holds no setting. Other rows take their label from ReadTableRow.
  if (row.size() > kLabel && row[kLabel] == ' ') name = WithoutTrailingBlanks(row.substr(0, kLabel));
  else ReadTableRow(row, &name, nullptr);
  return name.find_first_not_of(" \t") == std::string::npos ? std::string() : name;
}

ReplyBuffer::State ReplyBuffer::Received(size_t n) {
  // n is clamped to the room left, so count never passes kReplySize.
  count += n < Room() ? n : Room();
  // A NUL in the middle of what has arrived does not end the reply; only a NUL as the last byte
  // does. Filling all 2048 bytes without ending on a NUL is Overflow.
  if (count > 0 && bytes[count - 1] == '\0') return State::Complete;
  return count >= kReplySize ? State::Overflow : State::Waiting;
}

std::string ReplyBuffer::Text() const {
  const void* nul = std::memchr(bytes, '\0', count);
  // Without any NUL, every byte received so far is the text.
  return std::string(bytes, nul ? static_cast<const char*>(nul) - bytes : count);
}

std::vector<std::string> ReplyBuffer::Messages() const {
  std::vector<std::string> texts;
  for (size_t at = 0; at < count;) {
    const void* nul = std::memchr(bytes + at, '\0', count - at);
    if (!nul) break;  // a text without its NUL is no reply yet
    const size_t end = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
    texts.emplace_back(bytes + at, end - at);
    // Steps past the NUL. For example, "A=1\0B=2\0" gives "A=1" then "B=2", and two NULs in a row
    // give an empty text.
    at = end + 1;
  }
  return texts;
}

}  // namespace dacwire
