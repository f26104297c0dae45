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
// A reply must be complete 40 waits of 100 ms after its request was sent,
// however its bytes trickle in.
constexpr DWORD kReplyMs = 40 * 100;
constexpr DWORD kWaitStepMs = 100;
// Left over from an earlier exchange: dropped, up to this much per request
// (a peer that floods is met by the reply's own checks).
constexpr size_t kDropMax = 64 * 1024;

int Box(const char* text, UINT flags) { return MessageBoxA(nullptr, text, kCaption, flags); }

std::string DomainSuffix() {
  char suffix[80] = "";
  GetPrivateProfileStringA(kDacServerSection, kDomainSuffixKey, "", suffix, sizeof suffix, "Kalvinit.ini");
  return suffix;
}

// A connection that failed to open: its socket shut down and closed, and
// the Windows Sockets use that DacConnect started ended.
int32_t ShutDown(SOCKET s) {
  shutdown(s, 2);  // both directions
  closesocket(s);
  WSACleanup();
  return 0;
}

// A connection that could not be opened ends the Windows Sockets use too.
int32_t NotConnected() {
  WSACleanup();
  return 0;
}

// The connection's end, once for each that DacConnect opened.
void CloseSocket(uintptr_t* socket) {
  if (*socket == kNoDacSocket) return;
  closesocket(static_cast<SOCKET>(*socket));
  *socket = kNoDacSocket;
  WSACleanup();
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
    return NotConnected();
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
    return NotConnected();
  }
  local.sin_port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    char text[80];
    std::snprintf(text, sizeof text, ">> Error Binding Socket, errno = %d <<", WSAGetLastError());
    Box(text, MB_OK);
    return ShutDown(s);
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
      return NotConnected();
    }
    std::memcpy(&server.sin_addr, found->h_addr_list[0], 4);
  }
  server.sin_port = htons(static_cast<u_short>(port));
  if (server.sin_addr.s_addr == INADDR_NONE) {
    Box(">> Cannot get hostaddress <<", MB_OK);  // a dotted host that is no address
    closesocket(s);
    return NotConnected();
  }
  if (connect(s, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    const int error = WSAGetLastError();
    DisconnectReported = 1;
    PlayDeviceAlert();
    char text[96];
    std::snprintf(text, sizeof text, ">> Connection to server refused, errno = WSABASEERR+%d <<", error - 10000);
    Box(text, MB_OK | MB_ICONSTOP);
    return ShutDown(s);
  }
  *socketOut = static_cast<uintptr_t>(s);
  return 1;
}

namespace {

bool Readable(SOCKET s, int* result) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval now{0, 0};
  *result = select(0, &set, nullptr, nullptr, &now);
  return *result > 0 && FD_ISSET(s, &set);
}

// Whatever an earlier exchange left unread (a reply sent twice, one that
// came after its time-out, one nobody asked for) is no reply to the next
// request. A connection found closed is left to the exchange to see.
void DropUnread(SOCKET s) {
  char scratch[512];
  int ready = 0;
  for (size_t dropped = 0; dropped < kDropMax && Readable(s, &ready);) {
    const int n = recv(s, scratch, sizeof scratch, 0);
    if (n <= 0) return;
    dropped += static_cast<size_t>(n);
  }
}

enum class Wait { Data, Failed, Timeout };

// Waits for data until the deadline, serving window messages as they come:
// the socket's event and the message queue wake the wait at once. The
// checks keep their order: a failed readiness test, data, the deadline.
Wait WaitForData(SOCKET s, WSAEVENT event, DWORD deadline) {
  for (;;) {
    WSAResetEvent(event);
    int ready = 0;
    const bool data = Readable(s, &ready);
    if (ready == SOCKET_ERROR) return Wait::Failed;
    if (data) return Wait::Data;
    const LONG left = static_cast<LONG>(deadline - GetTickCount());
    if (left <= 0) return Wait::Timeout;
    const DWORD step = static_cast<DWORD>(left) < kWaitStepMs ? static_cast<DWORD>(left) : kWaitStepMs;
    // After a quit the queue stays non-empty: only the socket wakes the wait.
    const DWORD woke = QuitRequested() ? WaitForSingleObject(event, step)
                                       : MsgWaitForMultipleObjectsEx(1, &event, step, QS_ALLINPUT,
                                                                     MWMO_INPUTAVAILABLE);
    if (woke == WAIT_FAILED) return Wait::Failed;
    if (woke == WAIT_OBJECT_0 + 1) PumpMessages();
  }
}

// The socket's readiness signalled to an event for the time of one reply;
// the socket is blocking again afterwards.
class SocketEvent {
public:
  explicit SocketEvent(SOCKET s) : s(s), event(WSACreateEvent()) {
    if (event != WSA_INVALID_EVENT && WSAEventSelect(s, event, FD_READ | FD_CLOSE) != 0) {
      WSACloseEvent(event);
      event = WSA_INVALID_EVENT;
    }
  }
  ~SocketEvent() {
    if (event == WSA_INVALID_EVENT) return;
    WSAEventSelect(s, nullptr, 0);
    u_long blocking = 0;
    ioctlsocket(s, FIONBIO, &blocking);
    WSACloseEvent(event);
  }
  SocketEvent(const SocketEvent&) = delete;
  SocketEvent& operator=(const SocketEvent&) = delete;
  bool Ok() const { return event != WSA_INVALID_EVENT; }
  WSAEVENT Handle() const { return event; }

private:
  SOCKET s;
  WSAEVENT event;
};

}  // namespace

int32_t DacExchange(uintptr_t* socket, const char* request, char (&reply)[dacwire::kReplySize],
                    const char* device, dacwire::Failure* failure) {
  dacwire::Failure ignored;
  dacwire::Failure& why = failure ? *failure : ignored;
  why = dacwire::Failure::None;
  reply[0] = '\0';
  if (!request || !*request) {
    why = dacwire::Failure::NotSent;
    return 0;
  }
  const SOCKET s = static_cast<SOCKET>(*socket);
  // What follows is lost to the connection unless a reply comes.
  why = dacwire::Failure::ConnectionLost;
  if (*socket == kNoDacSocket) return FailAndClose(socket, "Error while selecting socket.", MB_ICONINFORMATION);

  DropUnread(s);
  const DWORD deadline = GetTickCount() + kReplyMs;
  const int length = static_cast<int>(std::strlen(request)) + 1;
  if (send(s, request, length, 0) != length && !DisconnectReported) return Disconnected(socket);

  dacwire::ReplyBuffer buffer;
  std::string otherDevice;  // the last reply that named another device
  const auto take = [&reply, &why](const std::string& text) {
    std::memcpy(reply, text.c_str(), text.size() + 1);
    why = dacwire::Failure::None;
    return 1;
  };
  for (;;) {
    Wait waited = Wait::Failed;
    {
      SocketEvent event(s);
      if (event.Ok()) waited = WaitForData(s, event.Handle(), deadline);
    }
    if (waited == Wait::Failed) return FailAndClose(socket, "Error while selecting socket.", MB_ICONINFORMATION);
    if (waited == Wait::Timeout) {
      if (!otherDevice.empty()) return take(otherDevice);
      why = dacwire::Failure::NoReply;
      return FailAndClose(socket, "Timeout Error while receiving data.", MB_ICONEXCLAMATION);
    }
    PumpMessages();

    const int n = recv(s, buffer.Space(), static_cast<int>(buffer.Room()), 0);
    if (n <= 0) return Disconnected(socket);
    switch (buffer.Received(static_cast<size_t>(n))) {
      case dacwire::ReplyBuffer::State::Complete: {
        for (const std::string& text : buffer.Messages()) {
          if (!device || !dacwire::NamesOtherDevice(text, device)) return take(text);
          otherDevice = text;
        }
        buffer.Clear();
        break;
      }
      case dacwire::ReplyBuffer::State::Overflow:
        // Nothing of a reply that does not end where it must is taken.
        why = dacwire::Failure::ReplyTooLong;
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

int32_t DacServerRead(uintptr_t* socket, const char* name, dacwire::DeviceResult* result) {
  char reply[dacwire::kReplySize];
  *result = dacwire::DeviceResult();
  if (DacExchange(socket, dacwire::ReadRequest(name).c_str(), reply, name, &result->failure) != 1) return 0;
  *result = dacwire::ReadReplyResult(reply, name);
  return result->outcome == dacwire::Outcome::Done ? result->value : 0;
}

int32_t DacServerWrite(uintptr_t* socket, const char* name, int32_t value, dacwire::DeviceResult* result) {
  char reply[dacwire::kReplySize];
  dacwire::DeviceResult said;
  if (DacExchange(socket, dacwire::WriteRequest(name, value).c_str(), reply, name, &said.failure) == 1)
    said = dacwire::WriteReplyResult(reply, name, value);
  if (result) *result = said;
  return dacwire::IsSet(said) ? 1 : 0;
}
