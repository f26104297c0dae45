// The DAC server's replies as the client receives them: the input is cut
// into pieces (each piece's length is its first byte), gathered as the
// client gathers them, and a complete reply is read as a read, a set and a
// test reply. The same bytes go to the server stand-in's request cutting and
// replies, and, up to its first NUL, to the server-address rule of DevicePort.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "DacRequestHandler.h"
#include "DacWire.h"
#include "DeviceTable.h"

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
      int32_t value = 0;
      dacwire::ReadReplyValue(text, &value);
      dacwire::IsDenyReply(text);
      dacwire::IsWriteRefused(text);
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
