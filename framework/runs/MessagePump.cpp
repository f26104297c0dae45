#include "MessagePump.h"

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

int32_t TimeLeft(DWORD start, int32_t total) {
  const DWORD elapsed = GetTickCount() - start;  // unsigned: right across a wrap
  if (total <= 0 || elapsed >= static_cast<DWORD>(total)) return 0;
  return total - static_cast<int32_t>(elapsed);
}

WaitEnd WaitPumping(int32_t milliseconds, HANDLE object) {
  const DWORD timeout = milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0;
  DWORD woke;
  if (gQuit) {
    // The quit message stays in the queue from here on and would end every
    // wait at once: only the object and the time count.
    woke = object ? WaitForSingleObject(object, timeout) : (Sleep(timeout), WAIT_TIMEOUT);
    if (woke == WAIT_OBJECT_0) return WaitEnd::Object;
    PumpMessages();
    return WaitEnd::Time;
  }
  // Input already seen by an earlier peek counts too (MWMO_INPUTAVAILABLE),
  // so a message left in the queue never waits for the time to pass.
  const DWORD count = object ? 1 : 0;
  woke = MsgWaitForMultipleObjectsEx(count, object ? &object : nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woke == WAIT_FAILED) Sleep(timeout);  // no wait to be had: the plain step
  PumpMessages();
  if (object && woke == WAIT_OBJECT_0) return WaitEnd::Object;
  if (woke == WAIT_OBJECT_0 + count) return WaitEnd::Messages;
  return WaitEnd::Time;
}

void SleepPumping(int32_t milliseconds) {
  const DWORD start = GetTickCount();
  int32_t left = milliseconds;
  // Once the user has quit, no message is served any more (the quit comes
  // first): a pause then only keeps the window unanswering, so it ends.
  while (left > 0 && !gQuit) {
    WaitPumping(left);
    left = TimeLeft(start, milliseconds);
  }
  PumpMessages();
}

bool QuitRequested() { return gQuit; }

void ForgetQuitRequest() { gQuit = false; }
