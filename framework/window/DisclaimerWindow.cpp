/*
 * Shows a bitmap on a button-face background with a centred OK button, and closes when OK is used.
 * Only one window exists at a time, because the button object, the button's original window
 * procedure and the open window's object are held in file-level globals. CreateOkButton makes the
 * button and subclasses it with ButtonProc. OnSize puts the original procedure back, drops the
 * button and makes a new one for the new size. OnDestroy puts the procedure back and frees the
 * button object, while the window object itself is freed by the next OpenDisclaimerWindow.
 */
#include "DisclaimerWindow.h"

#include <algorithm>

#include "Application.h"
#include "Dialog.h"
#include "PushButton.h"

namespace {
// One disclaimer window at a time: its button and the button's own procedure.
PushButton* gOkButton = nullptr;
WNDPROC gButtonProc = nullptr;
DisclaimerWindow* gOpenDisclaimer = nullptr;
}  // namespace

// Deleting the previous object runs its destructor, which destroys its window if it is still there
// and clears gOpenDisclaimer before the new pointer is stored.
void OpenDisclaimerWindow(int x, int y) {
  // The object of the previous window (closed or not) goes first, so the
  // button state above always belongs to the window on the screen.
  delete gOpenDisclaimer;
  gOpenDisclaimer = new DisclaimerWindow(SW_SHOWNORMAL, "Legal Disclaimer", "myLegalMess", x, y, 342, 250);
}

DisclaimerWindow::DisclaimerWindow(int showCommand, const char* title, const char* bitmap, int x, int y,
                                   int width, int height)
    : Window(showCommand, title, x, y, width, height, nullptr, nullptr, WS_OVERLAPPEDWINDOW),
      instance(GetInstance()),
      bitmapName(bitmap) {
  RECT client{};
  GetClientRect(hwnd, &client);
  // The client size sets the button's place: a client area 300 by 200 puts the 60 by 30 button at
  // (120, 160).
  CreateOkButton(client.right, client.bottom);
  Invalidate();
}

DisclaimerWindow::~DisclaimerWindow() {
  if (hwnd) DestroyWindow(hwnd);
  if (backgroundBrush) DeleteObject(backgroundBrush);
  // Cleared only when this object is the one recorded, so an older object's deletion cannot clear
  // the pointer to a newer window.
  if (gOpenDisclaimer == this) gOpenDisclaimer = nullptr;
}

void DisclaimerWindow::CreateOkButton(int width, int height) {
  gOkButton = new PushButton(kOkButton, this, (width - 60) / 2, height - 40, 60, 30, "OK");
  buttonHandle = gOkButton->GetHwnd();
  SetFocus(buttonHandle);
  // The replaced procedure is kept in gButtonProc so that ButtonProc can pass every message on and
  // OnSize and OnDestroy can restore it.
  gButtonProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(buttonHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DisclaimerWindow::ButtonProc)));
}

LRESULT CALLBACK DisclaimerWindow::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  // The close request goes to the parent first, and then the original button procedure still
  // handles the same message.
  if (message == WM_COMMAND) SendMessageA(GetParent(button), WM_CLOSE, 0, 0);
  return CallWindowProcA(gButtonProc, button, message, wParam, lParam);
}

LRESULT DisclaimerWindow::OnPaint(PAINTSTRUCT*) {
  RECT client{};
  GetClientRect(hwnd, &client);
  // The brush is made on the first paint and kept until the destructor deletes it; if it cannot be
  // made, the system button-face brush is used.
  if (!backgroundBrush) backgroundBrush = MakeBackgroundBrush(paintDC, instance, GetSysColor(COLOR_BTNFACE));
  RECT all{-1, -1, client.right + 1, client.bottom + 1};
  FillRect(paintDC, &all, backgroundBrush ? backgroundBrush : GetSysColorBrush(COLOR_BTNFACE));

  if (HBITMAP bitmap = LoadBitmapA(instance, bitmapName)) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(paintDC);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The bitmap is centred in the area above the 40-pixel button strip, and clamped to the top
    // left corner when it is larger.
    int x = std::max(0L, (client.right - info.bmWidth) / 2);
    int y = std::max(0L, (client.bottom - 40 - info.bmHeight) / 2);
    BitBlt(paintDC, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
  }
  if (buttonHandle) SetFocus(buttonHandle);
  return 0;
}

// Erasing is left to OnPaint, which fills the whole client area itself.
LRESULT DisclaimerWindow::OnEraseBkgnd() { return 0; }

LRESULT DisclaimerWindow::OnCommand(int32_t id) {
  if (id == kOkButton) OnClose();
  return 0;
}

LRESULT DisclaimerWindow::OnClose() {
  DestroyWindow(hwnd);
  return 0;
}

LRESULT DisclaimerWindow::OnDestroy() {
  // The button window goes with its parent; only the object is left.
  if (buttonHandle && gButtonProc)
    SetWindowLongPtrA(buttonHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gButtonProc));
  delete gOkButton;
  gOkButton = nullptr;
  buttonHandle = nullptr;
  return 0;
}

LRESULT DisclaimerWindow::OnSize(int32_t width, int32_t height) {
  if (buttonHandle) {
    SetWindowLongPtrA(buttonHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gButtonProc));
    delete gOkButton;
    gOkButton = nullptr;
    // The new button's procedure is saved over gButtonProc, after the old button got its original
    // procedure back.
    CreateOkButton(width, height);
  }
  return DefaultProcessing();
}
