#include "PostScriptViewer.h"

#include <windows.h>

#include <cstring>

#include "StringTable.h"

namespace {
constexpr int kWindowsSection = 6219, kDeviceKey = 6220, kViewerFile = 6050, kViewerCommand = 6051;
}

bool DeviceEntryNamesViewerFile(const char* deviceEntry) {
  char entry[80] = "";
  if (deviceEntry) lstrcpynA(entry, deviceEntry, sizeof entry);
  CharLowerBuffA(entry, static_cast<DWORD>(std::strlen(entry)));
  return std::strstr(entry, ResText(kViewerFile)) != nullptr;
}

bool StartPostScriptViewer(const char* defaultEntry) {
  char entry[80] = "";
  GetProfileStringA(ResText(kWindowsSection), ResText(kDeviceKey), defaultEntry ? defaultEntry : "", entry,
                    sizeof entry);
  if (!DeviceEntryNamesViewerFile(entry)) return false;
  return WinExec(ResText(kViewerCommand), SW_SHOWMAXIMIZED) > 31;
}
