/*
 * Wraps the window calls around the placement rules: a dialog's screen rectangle and the screen
 * width go in, a help window's position and height come out; CloseHelpWindow finds the help window
 * by its title.
 */
#include "HelpWindows.h"

#include "TypeCatalogue.h"

bool IsOnRightHalf(HWND window) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  return IsRightOfMiddle(rect.left, rect.right, GetSystemMetrics(SM_CXSCREEN));
}

void PlaceBesideDialog(HWND dialog, int32_t* x, int32_t* y, int32_t width, int32_t* height) {
  // On failure, GetWindowRect leaves an all-zero rectangle.
  RECT rect = {0, 0, 0, 0};
  GetWindowRect(dialog, &rect);
  HelpPlace place = PlaceBesideRect(rect.left, rect.top, rect.right, rect.bottom,
                                    GetSystemMetrics(SM_CXSCREEN), width);
  *x = place.x;
  *y = place.y;
  *height = place.height;
}

void CloseHelpWindow(int32_t typeCode) {
  const char* title = HelpWindowTitle(typeCode);
  if (!title) return;
  HWND window = FindWindowA(nullptr, title);
  if (window) SendMessageA(window, WM_CLOSE, 0, 0);
}
