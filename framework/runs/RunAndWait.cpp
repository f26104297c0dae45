#include "RunAndWait.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "MessagePump.h"

namespace {
constexpr DWORD kBufferColumns = 133;
constexpr DWORD kBufferLines = 999;
constexpr DWORD kFillAttribute = 0xB0;  // black on light cyan
constexpr int32_t kPollMs = 200;
}  // namespace

ConsoleRun RunProgramAndWait(const char* application, const char* commandLine, const char* title, int32_t x,
                             int32_t y, int32_t width, int32_t height) {
  ConsoleRun run;
  if (!commandLine) {
    run.error = ERROR_INVALID_PARAMETER;
    return run;
  }
  // Both texts must be writable for the call.
  std::vector<char> line(commandLine, commandLine + std::strlen(commandLine) + 1);
  std::string caption = title ? title : "";

  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.lpTitle = &caption[0];
  start.dwX = static_cast<DWORD>(x);
  start.dwY = static_cast<DWORD>(y);
  start.dwXSize = static_cast<DWORD>(width);
  start.dwYSize = static_cast<DWORD>(height);
  start.dwXCountChars = kBufferColumns;
  start.dwYCountChars = kBufferLines;
  start.dwFillAttribute = kFillAttribute;
  start.dwFlags = STARTF_USEPOSITION | STARTF_USESIZE | STARTF_USECOUNTCHARS | STARTF_USEFILLATTRIBUTE |
                  STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_SHOWDEFAULT;

  PROCESS_INFORMATION process{};
  if (!CreateProcessA(application, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &start, &process)) {
    run.error = GetLastError();
    return run;
  }
  run.started = true;
  // The process handle itself says when the program has ended: an exit code
  // of 259 cannot be taken for "still running", and a handle that cannot be
  // asked ends the wait rather than hang it. Messages are served as they
  // come meanwhile. Once the user has quit, no message is served any more
  // (the quit comes first): the wait ends then, or the main window would
  // stand on the screen answering nothing until the program ends.
  for (;;) {
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_TIMEOUT) {
      DWORD code = 0;
      run.ended = true;
      run.exitCode = GetExitCodeProcess(process.hProcess, &code) ? code : 0;
      break;
    }
    if (QuitRequested()) break;
    WaitPumping(kPollMs, process.hProcess);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

bool RunAndWait(const char* commandLine, const char* title, int32_t x, int32_t y, int32_t width,
                int32_t height) {
  const ConsoleRun run = RunProgramAndWait(nullptr, commandLine, title, x, y, width, height);
  if (!run.started) SetLastError(run.error);
  return run.started;
}
