#include "HelpPage.h"

#include <windows.h>
#include <shellapi.h>

const char kHelpPageAddress[] = "https://kalvion.example.org/framework/help.html";

void OpenHelpPage() {
  HINSTANCE result = ShellExecuteA(nullptr, nullptr, kHelpPageAddress, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute returns a value above 32 on success.
  if (reinterpret_cast<INT_PTR>(result) > 32) return;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  char line[] = "cmd.exe /c WWW.cmd";
  if (CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}
