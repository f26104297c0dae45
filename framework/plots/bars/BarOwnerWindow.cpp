/*
 * Builds an overlapped owner window and invalidates it once; its painting does nothing.
 */
#include "BarOwnerWindow.h"

BarOwnerWindow::BarOwnerWindow(int showCommand, const char* title, int x, int y, int width, int height)
    : Window(showCommand, title, x, y, width, height, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {
  Invalidate();
}

LRESULT BarOwnerWindow::OnPaint(PAINTSTRUCT*) { return 0; }
