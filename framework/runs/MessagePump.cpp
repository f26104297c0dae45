#include "MessagePump.h"

#include <windows.h>

namespace {
bool gQuit = false;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      gQuit = true;
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void SleepPumping(int32_t milliseconds) {
  Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
  PumpMessages();
}

bool QuitRequested() { return gQuit; }

void ForgetQuitRequest() { gQuit = false; }
