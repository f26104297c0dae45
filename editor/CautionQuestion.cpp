#include "CautionQuestion.h"

#include "CenterWindow.h"
#include "MessageDialog.h"

CautionQuestion::CautionQuestion(Dialog* parent, const char* question)
    : ModalDialog(kResource, parent), text(question), parentWindow(parent ? parent->GetHwnd() : nullptr) {
  Run();
}

LRESULT CautionQuestion::OnInitDialog() {
  if (text) SetDlgItemTextA(hwnd, kTextItem, text);
  // A long question is shown whole, as the other questions are.
  if (HWND item = GetDlgItem(hwnd, kTextItem)) FitMessageText(hwnd, item);
  CenterWindow(parentWindow, hwnd);
  SendMessageA(hwnd, DM_SETDEFID, kNo, 0);
  if (HWND no = GetDlgItem(hwnd, kNo)) SetFocus(no);
  return 0;  // the focus is set
}

LRESULT CautionQuestion::OnCommand(int32_t id, int32_t) {
  switch (id) {
    case kYes:
      result = 1;
      Close();
      break;
    case IDOK:  // Enter with the focus off the buttons: the default, No
    case IDCANCEL:
    case kNo:
      result = 0;
      Close();
      break;
    default: break;
  }
  return 0;
}
