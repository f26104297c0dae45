#include "PrintAbortDialog.h"

#include "Application.h"
#include "Printer.h"
#include "Window.h"

PrintAbortDialog::PrintAbortDialog(Window* parent, const char* document) : document(document) {
  CreateDialogParamA(GetInstance(), MAKEINTRESOURCEA(kResource), parent ? parent->GetHwnd() : nullptr,
                     Procedure, reinterpret_cast<LPARAM>(this));
}

PrintAbortDialog::~PrintAbortDialog() {
  if (hwnd) {
    HWND h = hwnd;
    hwnd = nullptr;
    DestroyWindow(h);
  }
}

LRESULT PrintAbortDialog::OnInitDialog() {
  SetDlgItemTextA(hwnd, kDocumentItem, document ? document : "");
  return 0;
}

LRESULT PrintAbortDialog::OnCommand(int32_t, int32_t) {
  if (Printer* printer = GetCurrentPrinter()) printer->Abort();
  return 0;
}

INT_PTR CALLBACK PrintAbortDialog::Procedure(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  PrintAbortDialog* object;
  if (message == WM_INITDIALOG) {
    object = reinterpret_cast<PrintAbortDialog*>(lParam);
    object->hwnd = dialog;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
    return object->OnInitDialog();
  }
  object = reinterpret_cast<PrintAbortDialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  if (!object) return 0;
  switch (message) {
    case WM_COMMAND: return object->OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_NCDESTROY:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
      object->hwnd = nullptr;
      return 0;
    default: return 0;
  }
}
