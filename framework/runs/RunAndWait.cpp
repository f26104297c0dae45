#include "RunAndWait.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstring>
#include <string>
#include <vector>

#include "MessagePump.h"

namespace {
constexpr DWORD kBufferColumns = 133;
constexpr DWORD kBufferLines = 999;
constexpr DWORD kFillAttribute = 0xB0;  // black on light cyan
constexpr int32_t kPollMs = 200;
constexpr int32_t kConsoleHostMs = 5000;  // at most, after the program has ended

// The start-up record of a program in a console of its own: its title,
// place, size, buffer and colours.
void FillConsoleStartup(STARTUPINFOA& start, std::string& caption, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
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
}

// Waits for the process, serving messages as they come, until it ends
// (true, its exit code in *code, `unreadable` when it cannot be read) or
// the user quits (false). The process
// handle itself says when the program has ended: an exit code of 259
// cannot be taken for "still running", and a handle that cannot be asked
// ends the wait rather than hang it. Once the user has quit, no message is
// served any more (the quit comes first): the wait ends then, or the main
// window would stand on the screen answering nothing until the program ends.
bool WaitForEnd(HANDLE process, DWORD* code, DWORD unreadable) {
  for (;;) {
    if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) {
      DWORD exitCode = 0;
      *code = GetExitCodeProcess(process, &exitCode) ? exitCode : unreadable;
      return true;
    }
    if (QuitRequested()) return false;
    WaitPumping(kPollMs, process);
  }
}

// The console host that serves the program's own console: under Wine the
// program's child conhost.exe. Null while there is none (yet).
HANDLE ConsoleHostOf(DWORD programId) {
  HANDLE host = nullptr;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more && !host; more = Process32Next(snapshot, &entry))
    if (entry.th32ParentProcessID == programId && lstrcmpiA(entry.szExeFile, "conhost.exe") == 0)
      host = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
  CloseHandle(snapshot);
  return host;
}

// WaitForEnd for the engine, whose console the user may close while it
// runs. Windows then ends the program (its close event's default, exit code
// STATUS_CONTROL_C_EXIT); under Wine the host goes and the program runs on
// without a window, unseen and unstoppable, and its run would be shown as if
// the user had not ended it. A program whose console host has gone while it
// still runs is ended as Windows ends it, after a moment in which it may end
// by itself.
bool WaitForEngineEnd(HANDLE process, DWORD programId, DWORD* code, DWORD unreadable) {
  constexpr DWORD kConsoleClosedExit = 0xC000013A;
  constexpr int32_t kGraceMs = 500;
  HANDLE host = nullptr;
  bool ended;
  for (;;) {
    if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) {
      ended = true;
      break;
    }
    if (QuitRequested()) {
      ended = false;
      break;
    }
    if (!host) host = ConsoleHostOf(programId);
    if (host && WaitForSingleObject(host, 0) != WAIT_TIMEOUT) {
      if (WaitForSingleObject(process, kGraceMs) == WAIT_TIMEOUT) TerminateProcess(process, kConsoleClosedExit);
      WaitForSingleObject(process, 5000);
      ended = true;
      break;
    }
    WaitPumping(kPollMs, process);
  }
  if (host) CloseHandle(host);
  if (ended) {
    DWORD exitCode = 0;
    *code = GetExitCodeProcess(process, &exitCode) ? exitCode : unreadable;
  }
  return ended;
}

// The window that has the keyboard when a run starts, if it is this
// program's: it gets it back after the run.
HWND OwnForegroundWindow() {
  HWND window = GetForegroundWindow();
  DWORD process = 0;
  if (window) GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() ? window : nullptr;
}

// The console's host of a program that has ended is awaited too, then the
// keyboard goes back to the window that had it. Under Wine the host is the
// program's child and shows its window late, even after a quick program has
// ended: it would take the keyboard from the window that comes next (the
// plot after a graphic run) and leave it with no window when it goes, so
// the user's keys would reach nothing; Windows gives the keyboard back
// when a console closes. The program's handle is still open, so its id is
// not yet anyone else's. A host already gone costs nothing.
void AfterConsoleClosed(DWORD programId, HWND hadKeyboard) {
  std::vector<HANDLE> hosts;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
      if (entry.th32ParentProcessID != programId || lstrcmpiA(entry.szExeFile, "conhost.exe") != 0) continue;
      if (HANDLE host = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) hosts.push_back(host);
    }
    CloseHandle(snapshot);
  }
  const DWORD start = GetTickCount();
  for (HANDLE host : hosts) {
    while (!QuitRequested() && WaitForSingleObject(host, 0) == WAIT_TIMEOUT && TimeLeft(start, kConsoleHostMs) > 0)
      WaitPumping(TimeLeft(start, kConsoleHostMs), host);
    CloseHandle(host);
  }
  if (hadKeyboard && !GetForegroundWindow() && IsWindowVisible(hadKeyboard) && IsWindowEnabled(hadKeyboard))
    SetForegroundWindow(hadKeyboard);
}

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
  FillConsoleStartup(start, caption, x, y, width, height);

  const HWND hadKeyboard = OwnForegroundWindow();
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(application, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &start, &process)) {
    run.error = GetLastError();
    return run;
  }
  run.started = true;
  DWORD code = 0;
  run.ended = WaitForEnd(process.hProcess, &code, 0);
  if (run.ended) {
    run.exitCode = code;
    AfterConsoleClosed(process.dwProcessId, hadKeyboard);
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

namespace {

// A temporary file for the engine's output, inheritable, gone when closed.
HANDLE CreateOutputFile() {
  char folder[MAX_PATH] = "";
  char name[MAX_PATH] = "";
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder || !GetTempFileNameA(folder, "klv", 0, name)) return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) DeleteFileA(name);
  return file;
}

// The end of what was written to the file.
std::string TailOf(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return std::string();
  const LONGLONG kept = static_cast<LONGLONG>(kEngineOutputKept);
  LARGE_INTEGER from{};
  from.QuadPart = size.QuadPart > kept ? size.QuadPart - kept : 0;
  if (!SetFilePointerEx(file, from, nullptr, FILE_BEGIN)) return std::string();
  std::string text(static_cast<size_t>(size.QuadPart - from.QuadPart), '\0');
  DWORD read = 0;
  if (!text.empty() && !ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr)) read = 0;
  text.resize(read);
  return text;
}

}  // namespace

EngineProcessEnd RunEngineAndWait(const char* application, const char* commandLine, const char* title, int32_t x,
                                  int32_t y, int32_t width, int32_t height) {
  EngineProcessEnd end;
  if (!commandLine) return end;
  std::vector<char> line(commandLine, commandLine + std::strlen(commandLine) + 1);
  std::string caption = title ? title : "";

  STARTUPINFOEXA startEx{};
  STARTUPINFOA& start = startEx.StartupInfo;
  start.cb = sizeof startEx;
  FillConsoleStartup(start, caption, x, y, width, height);

  // The output file is the one handle the engine inherits (not the DAC
  // server's socket, nor any other file of the framework's).
  HANDLE output = CreateOutputFile();
  std::vector<char> attributes;
  if (output != INVALID_HANDLE_VALUE) {
    SIZE_T bytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &bytes);
    attributes.resize(bytes);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (bytes && InitializeProcThreadAttributeList(list, 1, 0, &bytes) &&
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &output, sizeof output, nullptr,
                                  nullptr)) {
      startEx.lpAttributeList = list;
      start.dwFlags |= STARTF_USESTDHANDLES;
      start.hStdOutput = output;
      start.hStdError = output;
    } else {
      // Without the list it would inherit every inheritable handle: no capture.
      CloseHandle(output);
      output = INVALID_HANDLE_VALUE;
    }
  }
  const bool capturing = startEx.lpAttributeList != nullptr;
  if (!capturing) start.cb = sizeof start;

  const HWND hadKeyboard = OwnForegroundWindow();
  PROCESS_INFORMATION process{};
  const DWORD flags = CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS | (capturing ? EXTENDED_STARTUPINFO_PRESENT : 0);
  const BOOL created =
      CreateProcessA(application, line.data(), nullptr, nullptr, capturing, flags, nullptr, nullptr, &start, &process);
  const DWORD startError = created ? 0 : GetLastError();
  if (capturing) DeleteProcThreadAttributeList(startEx.lpAttributeList);
  if (!created) {
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    SetLastError(startError);  // for the caller's report
    return end;
  }
  end.started = true;
  // A quit ends the wait with the engine still running: no code of it. An
  // exit code that cannot be read is no code the engine gives either.
  DWORD code = 0;
  const bool ended = WaitForEngineEnd(process.hProcess, process.dwProcessId, &code, STILL_ACTIVE);
  end.exitCode = ended ? code : STILL_ACTIVE;
  if (ended) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user))
      end.exitTime = (static_cast<int64_t>(exited.dwHighDateTime) << 32) | exited.dwLowDateTime;
  }
  if (ended) AfterConsoleClosed(process.dwProcessId, hadKeyboard);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (output != INVALID_HANDLE_VALUE) {
    end.output = TailOf(output);
    CloseHandle(output);
  }
  return end;
}
