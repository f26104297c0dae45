// A whole program on the library's WinMain: its main window closes itself
// and quits with the length of the command line it was given.
#include <cstring>

#include "Application.h"
#include "Window.h"

namespace {
class QuitWindow : public Window {
public:
  explicit QuitWindow(int code)
      : Window(SW_SHOWNORMAL, "Quit", 0, 0, 100, 100, nullptr, nullptr, WS_OVERLAPPEDWINDOW), code(code) {
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  }
  LRESULT OnClose() override {
    DestroyWindow(hwnd);
    return 0;
  }
  LRESULT OnDestroy() override {
    PostQuitMessage(code);
    return 0;
  }
  int code;
};
}  // namespace

int32_t Application::Run() {
  SetMainWindow(new QuitWindow(static_cast<int>(std::strlen(commandLine))));
  return MessageLoop();
}
