#include "DacClient.h"

#include <winsock2.h>
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "MessagePump.h"

int32_t DisconnectReported = 0;
const char kDacServerSection[] = "DacServer";
const char kDomainSuffixKey[] = "DomainSuffix";

namespace {

const char kCaption[] = "Kalvion DACs via TCP/IP";
constexpr int kWaits = 40;
constexpr long kWaitMicroseconds = 100000;

int Box(const char* text, UINT flags) { return MessageBoxA(nullptr, text, kCaption, flags); }

std::string DomainSuffix() {
  char suffix[80] = "";
  GetPrivateProfileStringA(kDacServerSection, kDomainSuffixKey, "", suffix, sizeof suffix, "Kalvinit.ini");
  return suffix;
}

void ShutDown(SOCKET s) {
  shutdown(s, 2);  // both directions
  closesocket(s);
}

void CloseSocket(uintptr_t* socket) {
  if (*socket != kNoDacSocket) closesocket(static_cast<SOCKET>(*socket));
  *socket = kNoDacSocket;
}

// The disconnect question, once per connection. -1 after Yes (closed), 0.
int32_t Disconnected(uintptr_t* socket) {
  if (DisconnectReported) return 0;
  DisconnectReported = 1;
  PlayDeviceAlert();
  if (Box("Disconnected from server, shall I try to reconnect ?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    CloseSocket(socket);
    return -1;
  }
  return 0;
}

int32_t FailAndClose(uintptr_t* socket, const char* text, UINT icon) {
  PlayDeviceAlert();
  Box(text, MB_OK | icon);
  CloseSocket(socket);
  return -1;
}

}  // namespace

void PlayDeviceAlert() {
  if (!sndPlaySoundA("DEVIO.WAV", SND_ASYNC | SND_NODEFAULT)) MessageBeep(0);
}

int32_t DacConnect(uintptr_t* socketOut, const char* host, int32_t port) {
  const std::string fullHost = dacwire::FullHostName(host, DomainSuffix());
  DisconnectReported = 0;

  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
    Box(">> WinSock not present or not responding <<", MB_OK);
    return 0;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    Box(">> Error Creating Socket <<", MB_OK);
    return 0;
  }

  sockaddr_in local{};
  local.sin_family = AF_INET;
  char localName[20] = "";
  const hostent* own = gethostname(localName, sizeof localName) == 0 ? gethostbyname(localName) : nullptr;
  if (own && own->h_addr_list && own->h_addr_list[0] && own->h_length == 4) {
    std::memcpy(&local.sin_addr, own->h_addr_list[0], 4);
  } else if (dacwire::IsDottedHost(host)) {
    local.sin_addr.s_addr = inet_addr(host);
  } else {
    Box(">> Cannot get hostaddress of your PC <<", MB_OK);
    closesocket(s);
    return 0;
  }
  local.sin_port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    char text[80];
    std::snprintf(text, sizeof text, ">> Error Binding Socket, errno = %d <<", WSAGetLastError());
    Box(text, MB_OK);
    ShutDown(s);
    return 0;
  }

  sockaddr_in server{};
  server.sin_family = AF_INET;
  if (dacwire::IsDottedHost(host)) {
    server.sin_addr.s_addr = inet_addr(host);
  } else {
    const hostent* found = gethostbyname(fullHost.c_str());
    if (!found || !found->h_addr_list || !found->h_addr_list[0] || found->h_length != 4) {
      Box(">> Cannot get hostaddress <<", MB_OK);
      closesocket(s);
      return 0;
    }
    std::memcpy(&server.sin_addr, found->h_addr_list[0], 4);
  }
  server.sin_port = htons(static_cast<u_short>(port));
  if (server.sin_addr.s_addr == INADDR_NONE) {
    Box(">> Cannot get hostaddress <<", MB_OK);  // a dotted host that is no address
    closesocket(s);
    return 0;
  }
  if (connect(s, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    const int error = WSAGetLastError();
    DisconnectReported = 1;
    PlayDeviceAlert();
    char text[96];
    std::snprintf(text, sizeof text, ">> Connection to server refused, errno = WSABASEERR+%d <<", error - 10000);
    Box(text, MB_OK | MB_ICONSTOP);
    ShutDown(s);
    return 0;
  }
  *socketOut = static_cast<uintptr_t>(s);
  return 1;
}

int32_t DacExchange(uintptr_t* socket, const char* request, char (&reply)[dacwire::kReplySize]) {
  reply[0] = '\0';
  if (!request || !*request) return 0;
  const SOCKET s = static_cast<SOCKET>(*socket);
  if (*socket == kNoDacSocket) return FailAndClose(socket, "Error while selecting socket.", MB_ICONINFORMATION);

  const int length = static_cast<int>(std::strlen(request)) + 1;
  if (send(s, request, length, 0) != length && !DisconnectReported) return Disconnected(socket);

  dacwire::ReplyBuffer buffer;
  for (;;) {
    bool data = false;
    for (int wait = 0; wait < kWaits; ++wait) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(s, &set);
      timeval timeout{0, kWaitMicroseconds};
      const int n = select(0, &set, nullptr, nullptr, &timeout);
      if (n == SOCKET_ERROR) return FailAndClose(socket, "Error while selecting socket.", MB_ICONINFORMATION);
      if (n > 0 && FD_ISSET(s, &set)) {
        data = true;
        PumpMessages();
      }
    }
    if (!data) return FailAndClose(socket, "Timeout Error while receiving data.", MB_ICONEXCLAMATION);

    const int n = recv(s, buffer.Space(), static_cast<int>(buffer.Room()), 0);
    if (n <= 0) return Disconnected(socket);
    switch (buffer.Received(static_cast<size_t>(n))) {
      case dacwire::ReplyBuffer::State::Complete: {
        const std::string text = buffer.Text();
        std::memcpy(reply, text.c_str(), text.size() + 1);
        return 1;
      }
      case dacwire::ReplyBuffer::State::Overflow:
        // Nothing of a reply that does not end where it must is taken.
        return FailAndClose(socket, "Reply of the DAC server longer than 2048 bytes.", MB_ICONEXCLAMATION);
      case dacwire::ReplyBuffer::State::Waiting:
        break;
    }
  }
}

int32_t DacClose(uintptr_t* socket) {
  CloseSocket(socket);
  return 1;
}

int32_t DacServerRead(uintptr_t* socket, const char* name, bool* received) {
  char reply[dacwire::kReplySize];
  int32_t value = 0;
  *received = DacExchange(socket, dacwire::ReadRequest(name).c_str(), reply) == 1 &&
              dacwire::ReadReplyValue(reply, &value);
  return *received ? value : 0;
}

int32_t DacServerWrite(uintptr_t* socket, const char* name, int32_t value) {
  char reply[dacwire::kReplySize];
  if (DacExchange(socket, dacwire::WriteRequest(name, value).c_str(), reply) != 1) return 0;
  return dacwire::IsWriteRefused(reply) ? 0 : 1;
}
