// Shared pieces of the library's Win32 tests: the library state a program
// would set up in WinMain, and a plain message pump.
#pragma once
#include <windows.h>

#include <string>

#include "Application.h"
#include "Window.h"

namespace guitest {

inline void InitLibrary() {
  static const bool done = [] {
    SetInstance(GetModuleHandleA(nullptr), nullptr);
    RegisterWindowClass(0, nullptr);
    return true;
  }();
  (void)done;
}

inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A Unix path as the program sees it through Wine's Z: drive.
inline std::string WindowsPath(const std::string& unixPath) {
  if (unixPath.empty() || unixPath[0] != '/') return unixPath;
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

inline std::string CurrentDirectory() {
  char buffer[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof buffer, buffer);
  return buffer;
}

}  // namespace guitest
