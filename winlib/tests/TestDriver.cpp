// A printer driver module for the tests (KVTESTDRV.DRV): the two old-style
// entries a driver exports, which record how they were called. Its default
// mode is landscape, so a context made from it shows that it was used.
// The device name picks a failure: "BadSize" reports no mode size,
// "BadCopy" fails to copy, "BadMode" claims more bytes than it asked for.
#include <windows.h>

#include <cstring>

#include "TestDriver.h"

namespace {
TestDriverLog gLog;

void Keep(char* field, const char* text) {
  std::memset(field, 0, sizeof gLog.device);
  if (text) std::strncpy(field, text, sizeof gLog.device - 1);
}
}  // namespace

extern "C" __declspec(dllexport) int WINAPI EXTDEVICEMODE(HWND window, HANDLE module,
                                                          DEVMODEA* output, LPSTR device,
                                                          LPSTR port, DEVMODEA* input,
                                                          LPSTR profile, UINT mode) {
  ++gLog.extDeviceModeCalls;
  gLog.window = window;
  gLog.module = module;
  gLog.hadInput = input != nullptr;
  gLog.hadProfile = profile != nullptr;
  gLog.lastMode = mode;
  Keep(gLog.device, device);
  Keep(gLog.port, port);
  bool bad = device && std::strcmp(device, "BadSize") == 0;
  if (mode == 0) return bad ? -1 : static_cast<int>(sizeof(DEVMODEA));
  if (mode != DM_COPY || !output) return -1;
  if (device && std::strcmp(device, "BadCopy") == 0) return -1;
  std::memset(output, 0, sizeof *output);
  if (device) std::strncpy(reinterpret_cast<char*>(output->dmDeviceName), device, CCHDEVICENAME - 1);
  output->dmSpecVersion = DM_SPECVERSION;
  output->dmSize = sizeof(DEVMODEA);
  output->dmDriverExtra = (device && std::strcmp(device, "BadMode") == 0) ? 4096 : 0;
  output->dmFields = DM_ORIENTATION;
  output->dmOrientation = DMORIENT_LANDSCAPE;
  return IDOK;
}

extern "C" __declspec(dllexport) void WINAPI DEVICEMODE(HWND window, HANDLE module, LPSTR device,
                                                        LPSTR port) {
  ++gLog.deviceModeCalls;
  gLog.window = window;
  gLog.module = module;
  Keep(gLog.device, device);
  Keep(gLog.port, port);
}

extern "C" __declspec(dllexport) TestDriverLog* KvTestDriverLog() { return &gLog; }
