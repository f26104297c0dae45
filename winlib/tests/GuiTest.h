// Small helpers of the drawing and printing tests (the program's Application
// comes from WinTestMain).
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Window.h"

namespace guitest {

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

// The PostScript file the Wine session's CUPS printer writes, as the
// program names it; "" when the session has no printer.
inline std::string PrinterFile() {
  const char* file = std::getenv("KV_PRINTER_FILE");
  return file ? WindowsPath(file) : std::string();
}

// A top-level window that records the commands it receives.
class CommandWindow : public Window {
public:
  CommandWindow(const char* title, int width, int height)
      : Window(SW_SHOWNORMAL, title, 0, 0, width, height, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {}
  LRESULT OnCommand(int32_t id) override {
    commands.push_back(id);
    return 0;
  }
  std::vector<int> commands;
};

}  // namespace guitest
