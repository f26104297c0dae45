/*
 * Runs a dialog modally: Run blocks in DialogBoxParam with this object as its parameter, Close
 * ends it once through EndDialog, guarded by the closed flag, and the destructor closes a dialog
 * that still holds a window.
 */
#include "ModalDialog.h"

#include "Application.h"
#include "Window.h"

ModalDialog::ModalDialog(int id, Window* parent) : Dialog(id, parent ? parent->GetHwnd() : nullptr) {}
ModalDialog::ModalDialog(int id, Dialog* parent) : Dialog(id, parent ? parent->GetHwnd() : nullptr) {}

ModalDialog::~ModalDialog() {
  if (hwnd) Close();
}

void ModalDialog::Run() {
  DialogBoxParamA(GetInstance(), MAKEINTRESOURCEA(resourceId), parent, DialogProc,
                  reinterpret_cast<LPARAM>(this));
}

void ModalDialog::Close() {
  if (closed || !hwnd) return;
  closed = 1;
  EndDialog(hwnd, 0);
}
