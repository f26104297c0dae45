#include "HelpPage.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

const char kHelpPageAddress[] = "https://kalvion.example.org/framework/help.html";

void OpenHelpPage() {
  HINSTANCE result = ShellExecuteA(nullptr, nullptr, kHelpPageAddress, nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) > 32) return;
  char interpreter[MAX_PATH] = "cmd.exe";
  DWORD n = GetEnvironmentVariableA("COMSPEC", interpreter, sizeof interpreter);
  if (n == 0 || n >= sizeof interpreter) lstrcpyA(interpreter, "cmd.exe");
  std::string line = std::string("\"") + interpreter + "\" /c WWW.cmd";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}
