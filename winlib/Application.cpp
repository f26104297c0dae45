/*
 * Keeps the library's per-program state in file-scope variables behind plain accessor functions,
 * and builds the application object that fills that state. The constructor copies the command
 * line, records the instance handles, registers the window class only when there is no previous
 * instance, and loads the accelerator table. MessageLoop then reads the modeless dialog and
 * accelerator globals on every message. The destructor deletes whatever main window was stored
 * with SetMainWindow.
 */
#include "Application.h"

#include <cstring>
#include <new>

#include "Window.h"

namespace {
HINSTANCE gInstance = nullptr;
HINSTANCE gPrevInstance = nullptr;
Window* gMainWindow = nullptr;
HACCEL gAccelerators = nullptr;
HWND gActiveModeless = nullptr;

constexpr int kIconResource = 1002;
constexpr int kAcceleratorResource = 2002;
}  // namespace

HINSTANCE GetInstance() { return gInstance; }
HINSTANCE GetPrevInstance() { return gPrevInstance; }
Window* GetMainWindow() { return gMainWindow; }
void SetMainWindow(Window* window) { gMainWindow = window; }
HACCEL GetAccelerators() { return gAccelerators; }
HWND GetActiveModeless() { return gActiveModeless; }
void SetActiveModeless(HWND dialog) { gActiveModeless = dialog; }
void SetInstance(HINSTANCE instance, HINSTANCE previous) {
  gInstance = instance;
  gPrevInstance = previous;
}

Application::Application(HINSTANCE instance, HINSTANCE previous, const char* line, int show)
    : GuiObject(KindApplication), showCommand(show) {
  std::memset(commandLine, 0, sizeof commandLine);
  // strncpy copies at most 91 characters; the memset above supplies the terminator even when the
  // line is longer.
  if (line) std::strncpy(commandLine, line, sizeof commandLine - 1);
  SetInstance(instance, previous);
  if (!previous) RegisterWindowClass(kIconResource, nullptr);
  gAccelerators = LoadAccelerators(instance, MAKEINTRESOURCE(kAcceleratorResource));
}

Application::~Application() {
  if (gMainWindow) {
    Window* window = gMainWindow;
    // The global is cleared before the delete, so GetMainWindow returns null while the window's
    // destructor runs.
    gMainWindow = nullptr;
    delete window;
  }
}

int32_t Application::MessageLoop() {
  MSG msg{};
  for (;;) {
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) return -1;  // an invalid call would otherwise repeat for ever
    // A message that the modeless dialog consumes must not also be translated or dispatched.
    if (gActiveModeless && IsDialogMessage(gActiveModeless, &msg)) continue;
    if (gAccelerators && TranslateAccelerator(msg.hwnd, gAccelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int32_t>(msg.wParam);
}
