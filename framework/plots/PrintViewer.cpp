/*
 * Reads the default-printer profile entry, lowercases it, and starts the viewer command only when
 * the entry names the printer file.
 */
#include "PrintViewer.h"

#include <windows.h>

#include <cstring>

#include "StringTable.h"

namespace {
constexpr int32_t kPrinterFile = 6050, kViewerCommand = 6051, kSection = 6219, kKey = 6220;
}

bool StartPrintViewer() {
  char entry[81] = "";
  GetProfileStringA(ResText(kSection), ResText(kKey), "", entry, sizeof entry);
  CharLowerBuffA(entry, static_cast<DWORD>(std::strlen(entry)));
  if (!std::strstr(entry, ResText(kPrinterFile))) return false;
  // WinExec results above 31 mean success.
  return WinExec(ResText(kViewerCommand), SW_SHOWMAXIMIZED) > 31;
}
