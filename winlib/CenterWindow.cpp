/*
 * Centres a window over another window, or over the desktop window when the reference is null or
 * its rectangle cannot be read.
 */
#include "CenterWindow.h"

#include "DialogRules.h"

BOOL CenterWindow(HWND reference, HWND window) {
  RECT ref, own;
  if (!reference || !GetWindowRect(reference, &ref)) GetWindowRect(GetDesktopWindow(), &ref);
  if (!GetWindowRect(window, &own)) return FALSE;
  dialogrules::Position p = dialogrules::CenterPosition(ref.left, ref.top, ref.right - ref.left, ref.bottom - ref.top,
                                                        own.right - own.left, own.bottom - own.top);
  // SWP_NOSIZE keeps the window's size, so only its top-left corner moves.
  return SetWindowPos(window, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE);
}
