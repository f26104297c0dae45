// A stand-in for the outside knob and meter controls of dialog templates
// ("TestKnob"): keeps a range and a position under the knob's messages and
// remembers the last message it was sent.
#pragma once
#include <windows.h>

#include <cstdint>

namespace guitest {

struct KnobState {
  uint32_t range = 0;  // low word min, high word max
  int32_t position = 0;
  UINT lastMessage = 0;
  WPARAM lastWParam = 0;
  LPARAM lastLParam = 0;
};

inline KnobState* KnobOf(HWND knob) { return reinterpret_cast<KnobState*>(GetWindowLongPtrA(knob, 0)); }

inline LRESULT CALLBACK TestKnobProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  KnobState* s = KnobOf(hwnd);
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new KnobState));
  } else if (message == WM_NCDESTROY) {
    delete s;
    SetWindowLongPtrA(hwnd, 0, 0);
  } else if (s && message >= WM_USER && message <= WM_USER + 3) {
    s->lastMessage = message;
    s->lastWParam = wParam;
    s->lastLParam = lParam;
    switch (message) {
      case WM_USER: s->range = static_cast<uint32_t>(lParam); return 0;
      case WM_USER + 1: return static_cast<LRESULT>(s->range);
      case WM_USER + 2: s->position = static_cast<int32_t>(wParam); return 0;
      case WM_USER + 3: return s->position;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline void RegisterTestKnob() {
  static const bool done = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestKnobProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "TestKnob";
    return RegisterClassA(&wc) != 0;
  }();
  (void)done;
}

}  // namespace guitest
