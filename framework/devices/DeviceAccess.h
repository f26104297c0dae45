// The device access of one command: the crate library loaded and bound by
// name, or a connection to the DAC server, chosen by DevicePort. Opened by
// the command before its first device and closed after its last; nothing
// stays open between commands. Windows only.
#pragma once
#include <cstdint>

#include "DacWire.h"

class ConsoleWindow;
class FrameworkWindow;

class DeviceAccess {
public:
  enum class Use { Set, Get };  // which of SetDac and GetDac is bound

  explicit DeviceAccess(FrameworkWindow& window) : window(window) {}
  ~DeviceAccess() { Close(); }
  DeviceAccess(const DeviceAccess&) = delete;
  DeviceAccess& operator=(const DeviceAccess&) = delete;

  // False when the access could not be opened (the user was told, or the
  // server address is incomplete): the command ends. focusAfterBusy gets
  // the keyboard focus when the user goes on with a busy crate.
  bool Open(Use use, ConsoleWindow* focusAfterBusy = nullptr);
  // 1 set, 0 not set; *why says what the supply answered.
  int32_t Set(const char* name, int32_t value, dacwire::DeviceResult* why = nullptr);
  // The device's value (-77777: not in the device list); false when no
  // value was read, so none must be used (*why says why).
  bool Get(const char* name, int32_t* value, dacwire::DeviceResult* why = nullptr);
  void Close();
  bool CrateMode() const { return crate; }

private:
  bool OpenCrate(Use use, ConsoleWindow* focusAfterBusy);
  bool OpenServer();
  void FreeCrateLibrary();

  using TextCall = int32_t (*)(const char*);
  using PlainCall = int32_t (*)();
  using SetCall = int32_t (*)(const char*, int32_t);

  FrameworkWindow& window;
  bool open = false;
  bool crate = false;
  TextCall iniSerialComm = nullptr;
  PlainCall closeSerialComm = nullptr;
  TextCall iniDevList = nullptr;
  PlainCall delDevList = nullptr;
  PlainCall reserveCrate = nullptr;
  PlainCall freeCrate = nullptr;
  PlainCall iniKsi = nullptr;
  SetCall setDac = nullptr;
  TextCall getDac = nullptr;
};
