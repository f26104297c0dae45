#include "MessageDialog.h"

#include "CenterWindow.h"
#include "StaticText.h"
#include "Window.h"

MessageDialog::MessageDialog(int id, Window* parentObject, const char* message)
    : ModalDialog(id, parentObject), text(message), parentWindow(parentObject ? parentObject->GetHwnd() : nullptr) {
  Run();
}

MessageDialog::MessageDialog(int id, Dialog* parentObject, const char* message)
    : ModalDialog(id, parentObject), text(message), parentWindow(parentObject ? parentObject->GetHwnd() : nullptr) {
  Run();
}

LRESULT MessageDialog::OnInitDialog() {
  CenterWindow(parentWindow, hwnd);
  if (text) {
    StaticText item(kTextItem, this);
    item.SetText(text);
  }
  const int focusOrder[] = {1, 6, 999};
  for (int id : focusOrder) {
    if (HWND item = GetDlgItem(hwnd, id)) {
      SetFocus(item);
      break;
    }
  }
  return 0;
}

LRESULT MessageDialog::OnCommand(int32_t id, int32_t) {
  switch (id) {
    case 1:
    case 6:
    case 999:
      Close();
      result = 1;
      break;
    case 2:
    case 7:
    case 997:
      Close();
      result = 0;
      break;
    default: break;
  }
  return 0;
}
