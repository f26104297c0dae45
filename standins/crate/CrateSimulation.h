// What the crate library does behind its nine functions, portable so that
// it is tested natively: the device list and its state file (DeviceTable),
// the crate reservation as a lock file beside the list, and, when the
// environment names one in KV_CRATE_LOG, a log of every call in order.
#pragma once
#include <cstdint>
#include <string>

#include "DeviceTable.h"

class CrateSimulation {
public:
  static constexpr const char* kLockName = "CRATE.LCK";

  void IniSerialComm(const char* port);
  void IniKSI();
  // Number of devices, or -1 when the list is missing or faulty.
  int32_t IniDevList(const char* listPath);
  // 1 reserved, 0 busy (the lock file is someone else's).
  int32_t ReserveCrate();
  // 1 set (and kept in the state file), 0 not set.
  int32_t SetDac(const char* name, int32_t value);
  int32_t GetDac(const char* name);
  void FreeCrate();
  void DelDevList();
  void CloseSerialComm();

private:
  void Log(const std::string& line) const;
  std::string LockPath() const;

  DeviceTable table;
  std::string listPath;
  std::string port;
  bool listLoaded = false;
  bool reserved = false;  // the lock file is ours
};
