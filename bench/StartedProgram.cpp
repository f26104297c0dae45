/*
 * Starts a program with CreateProcessA, giving it its file name as the first word of its command
 * line and an optional start directory. It holds the process handles until destruction, which
 * terminates a still-running process and closes both handles. Running and WaitEnded poll the
 * process handle.
 */
#include "StartedProgram.h"

StartedProgram::StartedProgram(const std::string& exePath, const std::string& arguments,
                               const std::string& directory) {
  // With no separator, npos + 1 wraps to 0 and the whole path is the name: "C:\bin\a.exe" gives
  // "a.exe".
  std::string name = exePath.substr(exePath.find_last_of("\\/") + 1);
  std::string line = name + (arguments.empty() ? std::string() : " " + arguments);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  started = CreateProcessA(exePath.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                           directory.empty() ? nullptr : directory.c_str(), &si, &info) != 0;
}

StartedProgram::~StartedProgram() {
  if (!started) return;
  Kill();
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

bool StartedProgram::Running() const { return started && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }

bool StartedProgram::WaitEnded(int timeoutMs) const {
  // A program that never started counts as ended.
  return !started || WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

void StartedProgram::Kill() {
  if (Running()) {
    TerminateProcess(info.hProcess, 99);
    // Waits up to 5 seconds for the end before the destructor closes the handles.
    WaitForSingleObject(info.hProcess, 5000);
  }
}
