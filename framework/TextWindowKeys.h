// What the console and listing windows share about their one child control:
// the Ctrl keys they act on themselves, and the control class's own window
// procedure for a message that reaches the subclass after its window is gone.
#pragma once
#include <windows.h>

#include <cstdint>

namespace textwindow {

inline bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// The six letters acted on with Ctrl (copy, end, file, home, print, close);
// every other key reaches the control, its own Ctrl keys included.
inline bool IsWindowCtrlKey(int32_t key) {
  switch (key) {
    case 'C':
    case 'E':
    case 'F':
    case 'H':
    case 'P':
    case 'Y': return true;
    default: return false;
  }
}

inline WNDPROC ClassProcOf(const char* className) {
  WNDCLASSA wc{};
  return GetClassInfoA(nullptr, className, &wc) ? wc.lpfnWndProc : nullptr;
}

}  // namespace textwindow
