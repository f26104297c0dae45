// The DAC server client: one connection per command, short text requests
// and replies ended by a NUL byte, failures shown in message boxes with the
// caption "Kalvion DACs via TCP/IP". Windows only.
#pragma once
#include <cstdint>

#include "DacWire.h"

// Set when the client has reported a broken or refused connection in the
// running command; DacConnect clears it.
extern int32_t DisconnectReported;

// The domain suffix added to a server host name without a '.': Kalvinit.ini,
// section "DacServer", key "DomainSuffix" (none by default).
extern const char kDacServerSection[];
extern const char kDomainSuffixKey[];

constexpr uintptr_t kNoDacSocket = ~static_cast<uintptr_t>(0);

// 1 connected (the socket in *socket), 0 failed after a box.
int32_t DacConnect(uintptr_t* socket, const char* host, int32_t port);
// 1 reply received; 0 nothing sent (empty request) or a failure left open;
// -1 a failure after which the socket was closed (*socket is then no socket).
// The reply holds text and NUL; it is empty unless the result is 1. What was
// left unread from earlier exchanges is dropped before the request is sent,
// and the reply must be complete 40 x 100 ms after it was sent; window
// messages are served while it is awaited. With a device, a reply naming
// another device (an earlier request's, come late or twice) is passed over
// and the device's own awaited until that deadline; when only such replies
// came, the last of them is the reply (no box: the server is talking).
// *failure (when given) says why no reply came.
int32_t DacExchange(uintptr_t* socket, const char* request, char (&reply)[dacwire::kReplySize],
                    const char* device = nullptr, dacwire::Failure* failure = nullptr);
// Closes the connection and ends its Windows Sockets use (a socket already
// closed after a failure ended it then).
int32_t DacClose(uintptr_t* socket);
// The device's value when result->outcome is Done; 0 and NoReply (with its
// failure) when no reply came, OtherDevice or NoValue when the reply was no
// reading of it.
int32_t DacServerRead(uintptr_t* socket, const char* name, dacwire::DeviceResult* result);
// 1 set: any reply but exactly "*WDAC* error" (*result says whether it gave
// the value sent, another value, or none); 0 not set: refused, a reply for
// another device, -77777 (not in the list), or no reply.
int32_t DacServerWrite(uintptr_t* socket, const char* name, int32_t value, dacwire::DeviceResult* result = nullptr);
// DEVIO.WAV (current directory) played asynchronously, else the default beep.
void PlayDeviceAlert();
