#include "OutsideWindow.h"

#include <atomic>
#include <utility>

namespace outside {

namespace {

constexpr DWORD kLookStepMs = 5;

BOOL CALLBACK FindChildProc(HWND window, LPARAM data) {
  auto* r = reinterpret_cast<std::pair<const char*, HWND>*>(data);
  if (!IsWindowVisible(window) || ClassOf(window) != r->first) return TRUE;
  r->second = window;
  return FALSE;
}

// UpdateWindow from a helper thread: it blocks until the window's thread
// has painted, and a hung program must not hang the measurement with it.
struct UpdateCall {
  HWND window = nullptr;
  HANDLE go = nullptr;
  std::atomic<double> end{-1.0};
};

DWORD WINAPI UpdateProc(void* data) {
  auto* call = static_cast<UpdateCall*>(data);
  WaitForSingleObject(call->go, INFINITE);
  UpdateWindow(call->window);
  call->end = Now();
  return 0;
}

// Runs UpdateWindow on the helper thread once go is set by start(); polls
// watch() until the call returned or the time is up.
template <typename Start, typename Watch>
double UpdateTimed(HWND window, int timeoutMs, Start start, Watch watch) {
  // On the heap: a thread still blocked after the time is up keeps it.
  auto* call = new UpdateCall;
  call->window = window;
  call->go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = call->go ? CreateThread(nullptr, 0, UpdateProc, call, 0, nullptr) : nullptr;
  if (!thread) {
    if (call->go) CloseHandle(call->go);
    delete call;
    return -1.0;
  }
  const double t0 = start();
  SetEvent(call->go);
  while (call->end < 0 && Now() - t0 < timeoutMs) {
    watch();
    Sleep(0);
  }
  const double end = call->end;
  if (end < 0) {
    // The program did not answer: its end (the caller kills it) frees the
    // thread, which then ends on its own.
    CloseHandle(thread);
    return -1.0;
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(call->go);
  delete call;
  return end;
}

}  // namespace

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::string Text(HWND window) {
  // The window's own text as the system keeps it: no message is sent, so a
  // program that is busy or asleep does not hold the caller up.
  char buffer[512] = {};
  if (window) GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

HWND WaitForTop(DWORD processId, const char* className, const char* caption, int timeoutMs) {
  const double start = Now();
  for (;;) {
    if (HWND w = topwindows::Find({processId, className, caption}, Text)) return w;
    if (Now() - start > timeoutMs) return nullptr;
    // Each look asks the wineserver about every top-level window; looking
    // every millisecond slowed the program being measured, whose window
    // operations wait for the same server, by a tenth and more.
    Sleep(kLookStepMs);
  }
}

std::string Describe(DWORD processId) {
  struct Walk {
    DWORD pid;
    std::string text;
  } walk{processId, std::string()};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(data);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == w->pid && IsWindowVisible(window))
          w->text += (w->text.empty() ? "" : "; ") + ClassOf(window) + " '" + Text(window) + "'";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return walk.text.empty() ? "no window" : walk.text;
}

HWND FindChild(HWND parent, const char* className) {
  std::pair<const char*, HWND> r{className, nullptr};
  EnumChildWindows(parent, FindChildProc, reinterpret_cast<LPARAM>(&r));
  return r.second;
}

bool WaitGone(HWND window, int timeoutMs) {
  const double start = Now();
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (Now() - start > timeoutMs) return false;
    Sleep(1);
  }
  return true;
}

bool PaintNow(HWND window, int timeoutMs) {
  double end = UpdateTimed(
      window, timeoutMs,
      [window] {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        return Now();
      },
      [] {});
  return end >= 0;
}

Repaint TimeRepaint(HWND window, int timeoutMs) {
  Repaint r;
  double t0 = 0, taken = -1.0;
  double end = UpdateTimed(
      window, timeoutMs,
      [&] {
        t0 = Now();
        InvalidateRect(window, nullptr, FALSE);
        return t0;
      },
      [&] {
        if (taken < 0 && !GetUpdateRect(window, nullptr, FALSE)) taken = Now();
      });
  if (end < 0) return r;
  if (taken < 0 || taken > end) taken = end;
  r.ok = true;
  r.answered = taken - t0;
  r.drawing = end - taken;
  r.total = end - t0;
  return r;
}

double TimeClickToMenu(DWORD processId, HWND window, int x, int y, int timeoutMs) {
  const double t0 = Now();
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  HWND menu = WaitForTop(processId, "#32768", nullptr, timeoutMs);
  const double t1 = Now();
  if (!menu) return -1.0;
  // The menu's own loop takes the thread's keys.
  for (int i = 0; i < 50 && IsWindowVisible(menu); ++i) {
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(window, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    WaitGone(menu, 200);
  }
  return IsWindowVisible(menu) ? -1.0 : t1 - t0;
}

}  // namespace outside
