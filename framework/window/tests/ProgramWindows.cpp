/*
 * These helpers drive another process's windows from the test's own thread. Text reads a control
 * through a WM_GETTEXT that gives up on a hung window. FindTop passes Text to topwindows::Find as
 * its caption reader. WaitForTop and WaitGone poll every 20 ms and call Pump between polls, so
 * this thread's own windows keep getting their messages while it waits.
 */
#include "ProgramWindows.h"

namespace gui {

namespace {
BOOL CALLBACK CollectChild(HWND child, LPARAM data) {
  // The LPARAM is the vector that ChildTexts passes in; returning TRUE keeps the enumeration going
  // over every child.
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(Text(child));
  return TRUE;
}
}  // namespace

std::string Text(HWND window) {
  if (!window) return std::string();
  char buffer[2048] = {};
  DWORD_PTR n = 0;
  // SMTO_ABORTIFHUNG with a 2000 ms limit: if the target hangs or the call fails, the zero-filled
  // buffer is left as it was, so the result is an empty string.
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                      2000, &n);
  // Ends the string even when a text fills all 2048 bytes.
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

std::string ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

HWND FindTop(DWORD processId, const char* className, const char* caption) {
  return topwindows::Find({processId, className, caption}, Text);
}

void Pump(int milliseconds) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Posts the quit again and returns at once, so the caller's own message loop still sees
        // it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  } while (GetTickCount() - start < static_cast<DWORD>(milliseconds));
}

HWND WaitForTop(DWORD processId, const char* className, const char* caption, int timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND w = FindTop(processId, className, caption)) return w;
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return nullptr;
    Pump(20);
  }
}

bool WaitGone(HWND window, int timeoutMs) {
  DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    Pump(20);
  }
  return true;
}

std::vector<std::string> ChildTexts(HWND parent) {
  std::vector<std::string> texts;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

}  // namespace gui
