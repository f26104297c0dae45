// SCRIBE32, the outside text editor as the framework starts it: opens the
// file of its command line in the system's plain text editor and ends.
#include <windows.h>

#include <string>
#include <vector>

#include "ScribeCommandLine.h"

namespace {
const char kEditor[] = "notepad.exe";
const char kCaption[] = "SCRIBE32";
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  const std::string path = scribe::FileArgument(GetCommandLineA());
  const std::string line = scribe::EditorCommandLine(kEditor, path);
  std::vector<char> writable(line.begin(), line.end());
  writable.push_back('\0');

  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
    const std::string text = "The text editor could not be started:\n" + line;
    MessageBoxA(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
