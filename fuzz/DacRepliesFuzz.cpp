// The DAC server's replies as the client receives them: the input is cut
// into pieces (each piece's length is its first byte), gathered as the
// client gathers them, and a complete reply is taken as the client takes a
// read, a set and a test reply: for the device it names and for another
// one. A read is taken for a device only when the reply names that device
// and holds a value. A set is refused only by the exact "*WDAC* error"; a
// reply naming the device with a value says what was set (-77777: a device
// not in the list), one naming another device sets nothing, and any other
// reply is a set without a value. The same bytes go to the DAC
// table's row reading, to the server stand-in's request cutting and
// replies, and, up to its first NUL, to the server-address rule of DevicePort.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DacRequestHandler.h"
#include "DacWire.h"
#include "DeviceTable.h"

namespace {

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool SameDevice(const std::string& a, const std::string& b) { return WithoutTrailingBlanks(a) == WithoutTrailingBlanks(b); }

bool Printable(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7f) return false;
  return text.size() <= 19;
}

// A digit between the first '=' and the next one.
bool HasDigitAfter(const std::string& text, size_t equals) {
  for (size_t i = equals + 1; i < text.size() && text[i] != '='; ++i)
    if (text[i] >= '0' && text[i] <= '9') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  dacwire::ReplyBuffer reply;
  size_t at = 0;
  while (at < size) {
    size_t piece = static_cast<uint8_t>(input[at++]) + 1;
    if (piece > size - at) piece = size - at;
    size_t n = piece < reply.Room() ? piece : reply.Room();
    std::memcpy(reply.Space(), input.data() + at, n);
    at += piece;
    const dacwire::ReplyBuffer::State state = reply.Received(n);
    if (state == dacwire::ReplyBuffer::State::Waiting) continue;
    if (state == dacwire::ReplyBuffer::State::Complete) {
      const std::string text = reply.Text();
      if (text.size() >= dacwire::kReplySize) __builtin_trap();
      // Every text of the reply is judged on its own: none holds a NUL, the first is the reply's.
      const std::vector<std::string> texts = reply.Messages();
      if (texts.empty() || texts.front() != text) __builtin_trap();
      for (const std::string& t : texts)
        if (t.find('\0') != std::string::npos) __builtin_trap();
      const size_t equals = text.find('=');
      const std::string named = text.substr(0, equals == std::string::npos ? 0 : equals);
      for (const std::string& asked : {named, std::string("QT2"), named + "  "}) {
        const dacwire::DeviceResult read = dacwire::ReadReplyResult(text, asked);
        if (read.outcome == dacwire::Outcome::Done && (equals == std::string::npos || !SameDevice(named, asked)))
          __builtin_trap();  // a value taken from a reply for another device
        if (read.outcome != dacwire::Outcome::Done && read.value != 0) __builtin_trap();
        if (read.outcome == dacwire::Outcome::OtherDevice && (SameDevice(named, asked) || !Printable(read.otherName)))
          __builtin_trap();
        if (read.outcome == dacwire::Outcome::Done && !HasDigitAfter(text, equals)) __builtin_trap();
        const int32_t sent = read.outcome == dacwire::Outcome::Done ? read.value : 1752;
        const dacwire::DeviceResult set = dacwire::WriteReplyResult(text, asked, sent);
        if (set.outcome == dacwire::Outcome::Done &&
            (!SameDevice(named, asked) || read.outcome != dacwire::Outcome::Done || read.value != sent))
          __builtin_trap();  // a set nobody acknowledged
        if ((set.outcome == dacwire::Outcome::Refused) != (text == dacwire::kWriteError)) __builtin_trap();
        if (set.outcome == dacwire::Outcome::OtherValue &&
            (!SameDevice(named, asked) || set.value == sent || set.value == dacwire::kNotInList))
          __builtin_trap();  // another value reported for another device, or the value sent
        if (set.outcome == dacwire::Outcome::NotListed &&
            (read.outcome != dacwire::Outcome::Done || read.value != dacwire::kNotInList))
          __builtin_trap();
        if ((set.outcome == dacwire::Outcome::OtherDevice) != (read.outcome == dacwire::Outcome::OtherDevice))
          __builtin_trap();  // a set by a reply for another device, or none by one for this device
        if (set.outcome == dacwire::Outcome::SetWithoutValue &&
            (read.outcome != dacwire::Outcome::NoValue || set.value != sent))
          __builtin_trap();  // a value named by the reply taken as none
        if (dacwire::IsSet(set) == (set.outcome == dacwire::Outcome::Refused ||
                                    set.outcome == dacwire::Outcome::OtherDevice ||
                                    set.outcome == dacwire::Outcome::NotListed))
          __builtin_trap();
        if (dacwire::NamesOtherDevice(text, asked) != (read.outcome == dacwire::Outcome::OtherDevice))
          __builtin_trap();
        if (dacwire::NotDoneReason(read).size() > 40 || dacwire::NotDoneReason(set).size() > 40) __builtin_trap();
      }
      dacwire::IsDenyReply(text);

      std::string name;
      int32_t value = 0;
      if (dacwire::ReadTableRow(text, &name, &value) &&
          (name.empty() || text.compare(0, name.size(), name) != 0 || name.find_first_not_of(" \t") == std::string::npos))
        __builtin_trap();
      const std::string label = dacwire::TableRowLabel(text);
      if (!label.empty() && (text.compare(0, label.size(), label) != 0 || label.find_first_not_of(" \t") == std::string::npos))
        __builtin_trap();
    }
    reply.Clear();
  }

  std::string host;
  int32_t port = 0;
  const std::string devicePort = input.substr(0, input.find('\0'));
  if (dacwire::SplitServerAddress(devicePort, &host, &port) == dacwire::AddressStatus::Ok &&
      (port < 1 || port > 65535 || host.empty() || host.size() > dacwire::kAddressPartMax))
    __builtin_trap();
  dacwire::IsCrateMode(devicePort.c_str());
  dacwire::ReadRequest(devicePort);

  DeviceTable devices;  // empty: every read is -77777, every set refused
  DacRequestHandler handler(devices, "");
  RequestBuffer requests;
  requests.Add(input.data(), input.size());
  std::string request;
  while (requests.Next(&request)) handler.Reply(request);
  return 0;
}
