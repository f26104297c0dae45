/*
 * Creates a dialog that stays open beside other windows: Run returns as soon as CreateDialogParam
 * has built it, Close destroys the window once, and OnActivate records the dialog as the active
 * modeless one while it is active, a record the destructor clears if it still names this window.
 */
#include "ModelessDialog.h"

#include "Application.h"
#include "Window.h"

ModelessDialog::ModelessDialog(int id, Window* parent) : Dialog(id, parent ? parent->GetHwnd() : nullptr) {}
ModelessDialog::ModelessDialog(int id, Dialog* parent) : Dialog(id, parent ? parent->GetHwnd() : nullptr) {}
ModelessDialog::ModelessDialog(int id, HWND parent) : Dialog(id, parent) {}

ModelessDialog::~ModelessDialog() {
  // Only this class's handlers remain: the window's last messages reach them.
  if (hwnd && IsWindow(hwnd)) ModelessDialog::Close();
  if (hwnd) {
    // Zeroes the window's user data before this object goes away.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    if (GetActiveModeless() == hwnd) SetActiveModeless(nullptr);
    hwnd = nullptr;
  }
}

void ModelessDialog::Run() {
  CreateDialogParamA(GetInstance(), MAKEINTRESOURCEA(resourceId), parent, DialogProc,
                     reinterpret_cast<LPARAM>(this));
}

void ModelessDialog::Close() {
  if (closed || !hwnd) return;
  closed = 1;
  DestroyWindow(hwnd);
}

LRESULT ModelessDialog::OnActivate(WPARAM state, HWND dialog) {
  SetActiveModeless(LOWORD(state) != WA_INACTIVE ? dialog : nullptr);
  return 0;
}
