// A program of the bin folder started as a user's shortcut would start it:
// its command line and start directory; ended politely by the caller or
// killed when the object goes.
#pragma once
#include <windows.h>

#include <string>

class StartedProgram {
public:
  StartedProgram(const std::string& exePath, const std::string& arguments, const std::string& directory);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool Started() const { return started; }
  DWORD Id() const { return info.dwProcessId; }
  bool Running() const;
  bool WaitEnded(int timeoutMs) const;
  void Kill();

private:
  bool started = false;
  PROCESS_INFORMATION info{};
};
