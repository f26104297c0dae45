// BAYLINK32.dll: the crate library's functions over one simulated crate.
// Exported undecorated by BAYLINK32.def; the framework looks them up by name.
#include <cstdint>

#include "CrateSimulation.h"

namespace {
CrateSimulation& Crate() {
  static CrateSimulation crate;
  return crate;
}
}  // namespace

extern "C" {

int32_t IniSerialComm(const char* port) {
  Crate().IniSerialComm(port);
  return 1;
}
int32_t IniKSI() {
  Crate().IniKSI();
  return 1;
}
int32_t IniDevList(const char* listPath) { return Crate().IniDevList(listPath); }
int32_t ReserveCrate() { return Crate().ReserveCrate(); }
int32_t SetDac(const char* name, int32_t value) { return Crate().SetDac(name, value); }
int32_t GetDac(const char* name) { return Crate().GetDac(name); }
int32_t FreeCrate() {
  Crate().FreeCrate();
  return 1;
}
int32_t DelDevList() {
  Crate().DelDevList();
  return 1;
}
int32_t CloseSerialComm() {
  Crate().CloseSerialComm();
  return 1;
}

}  // extern "C"
