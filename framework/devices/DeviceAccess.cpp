#include "DeviceAccess.h"

#include <windows.h>

#include <string>

#include "ConsoleWindow.h"
#include "DacClient.h"
#include "DacWire.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "LoadResText.h"
#include "MessageDialog.h"

namespace {

constexpr int32_t kListMissingText = 6010;
constexpr int32_t kCrateBusyText = 6018;
constexpr int32_t kDeviceListText = 6029;

template <typename F>
bool Bind(HMODULE library, const char* name, F* function) {
  *function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return *function != nullptr;
}

}  // namespace

bool DeviceAccess::Open(Use use, ConsoleWindow* focusAfterBusy) {
  Close();
  crate = dacwire::IsCrateMode(DevicePort);
  open = crate ? OpenCrate(use, focusAfterBusy) : OpenServer();
  return open;
}

void DeviceAccess::FreeCrateLibrary() {
  if (window.crateLibrary) FreeLibrary(window.crateLibrary);
  window.crateLibrary = nullptr;
}

bool DeviceAccess::OpenCrate(Use use, ConsoleWindow* focusAfterBusy) {
  // Only from the programs' own folder and the system folder: the current
  // directory is the user's data folder, and a library put there must never
  // run.
  window.crateLibrary =
      LoadLibraryExA("BAYLINK32.DLL", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!window.crateLibrary) {
    ReportError(&window, "BAYLINK32.DLL not found.");
    return false;
  }
  HMODULE lib = window.crateLibrary;
  // A library without one of the functions is not called at all.
  const char* missing = nullptr;
  if (!Bind(lib, "IniSerialComm", &iniSerialComm)) missing = "IniSerialComm";
  else if (!Bind(lib, "CloseSerialComm", &closeSerialComm)) missing = "CloseSerialComm";
  else if (!Bind(lib, "IniDevList", &iniDevList)) missing = "IniDevList";
  else if (!Bind(lib, "DelDevList", &delDevList)) missing = "DelDevList";
  else if (!Bind(lib, "ReserveCrate", &reserveCrate)) missing = "ReserveCrate";
  else if (!Bind(lib, "FreeCrate", &freeCrate)) missing = "FreeCrate";
  else if (!Bind(lib, "IniKSI", &iniKsi)) missing = "IniKSI";
  else if (use == Use::Set ? !Bind(lib, "SetDac", &setDac) : !Bind(lib, "GetDac", &getDac))
    missing = use == Use::Set ? "SetDac" : "GetDac";
  // The setting command asks a device that refused a value whether it is
  // in the list at all; a library without GetDac only cannot say which.
  if (use == Use::Set) Bind(lib, "GetDac", &getDac);
  if (missing) {
    ReportError(&window, "BAYLINK32.DLL has no function %s.", missing);
    FreeCrateLibrary();
    return false;
  }

  iniSerialComm(DevicePort);
  iniKsi();
  const std::string listName = LoadResText(kDeviceListText, 0);
  if (iniDevList(listName.c_str()) <= -1) {
    ShowResMessage(kListMissingText);
    closeSerialComm();
    FreeCrateLibrary();
    return false;
  }
  if (reserveCrate() == 0) {
    MessageDialog question(MessageDialog::kQuestion, &window, LoadResText(kCrateBusyText, 0));
    if (!question.GetResult()) {
      delDevList();
      closeSerialComm();
      FreeCrateLibrary();
      return false;
    }
    if (focusAfterBusy) focusAfterBusy->Focus();
  }
  return true;
}

bool DeviceAccess::OpenServer() {
  std::string host;
  int32_t port = 0;
  switch (dacwire::SplitServerAddress(DevicePort, &host, &port)) {
    case dacwire::AddressStatus::Ok:
      break;
    case dacwire::AddressStatus::Missing:
      return false;
    case dacwire::AddressStatus::TooLong:
      ReportError(&window, "DAC server host and port may hold 19 characters each: %s", DevicePort);
      return false;
    case dacwire::AddressStatus::BadPort:
      ReportError(&window, "DAC server port is no number from 1 to 65535: %s", DevicePort);
      return false;
  }
  uintptr_t socket = kNoDacSocket;
  if (!DacConnect(&socket, host.c_str(), port)) return false;
  window.dacSocket = socket;
  char reply[dacwire::kReplySize];
  const int32_t exchanged = DacExchange(&socket, dacwire::kTestRequest, reply);
  const bool denied = exchanged == 1 && dacwire::IsDenyReply(reply);
  if (denied) ReportError(&window, "All server sockets used.");
  if (exchanged != 1 || denied) {
    // A server that does not answer the test request is reached no further.
    DacClose(&socket);
    window.dacSocket = socket;
    return false;
  }
  window.dacSocket = socket;
  return true;
}

int32_t DeviceAccess::Set(const char* name, int32_t value, dacwire::DeviceResult* why) {
  dacwire::DeviceResult result;
  if (open && crate) {
    result.outcome = setDac(name, value) != 0 ? dacwire::Outcome::Done : dacwire::Outcome::Refused;
    result.crate = true;
    result.value = result.outcome == dacwire::Outcome::Refused ? value : 0;
  } else if (open) {
    uintptr_t socket = window.dacSocket;
    DacServerWrite(&socket, name, value, &result);
    window.dacSocket = socket;
  }
  if (result.outcome == dacwire::Outcome::Refused) {
    // A refusal does not say why. One read says what is known: a device
    // missing from the list, or the value it holds now (its limits are the
    // supply's own, not known here). A crate library without GetDac only
    // says that it refused.
    int32_t now = 0;
    if ((!crate || getDac) && Get(name, &now)) {
      result.readAfter = true;
      result.readValue = now;
    }
  }
  if (why) *why = result;
  return dacwire::IsSet(result) ? 1 : 0;
}

bool DeviceAccess::Get(const char* name, int32_t* value, dacwire::DeviceResult* why) {
  dacwire::DeviceResult result;
  if (open && crate) {
    result.outcome = dacwire::Outcome::Done;
    result.value = getDac(name);
    result.crate = true;
  } else if (open) {
    uintptr_t socket = window.dacSocket;
    DacServerRead(&socket, name, &result);
    window.dacSocket = socket;
  }
  if (why) *why = result;
  *value = result.outcome == dacwire::Outcome::Done ? result.value : 0;
  return result.outcome == dacwire::Outcome::Done;
}

void DeviceAccess::Close() {
  if (!open) return;
  open = false;
  if (crate) {
    freeCrate();
    delDevList();
    closeSerialComm();
    FreeCrateLibrary();
  } else {
    uintptr_t socket = window.dacSocket;
    DacClose(&socket);
    window.dacSocket = socket;
  }
}
