// Hidden top-level windows made only to own a command bar. A modal dialog
// disables its owner while it runs; with a hidden owner of its own, the main
// window and every other display stay usable during the bar's loop, and
// several bars can be open at once. Never shown, they draw nothing.
#pragma once
#include "Window.h"

class BarOwnerWindow : public Window {
public:
  BarOwnerWindow(int showCommand, const char* title, int x, int y, int width, int height);
  LRESULT OnPaint(PAINTSTRUCT* paint) override;
};

// The owners of the dl,dp/p and of the x,y/x',y' displays.
class DlDpBarOwnerWindow : public BarOwnerWindow {
public:
  using BarOwnerWindow::BarOwnerWindow;
};

class XYBarOwnerWindow : public BarOwnerWindow {
public:
  using BarOwnerWindow::BarOwnerWindow;
};
