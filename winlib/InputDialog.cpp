/*
 * Runs a one-line text edit as a modal dialog from inside its constructor: each constructor hands
 * its text and limit to Start, which clamps the limit, copies the text into the fixed buffer and
 * calls Run. OnInitDialog loads that buffer into the edit field, and OnCommand reads the field
 * back into the same buffer, so GetText and GetResult hold the answer once the constructor
 * returns.
 */
#include "InputDialog.h"

#include <cstring>

#include "CenterWindow.h"
#include "StringEdit.h"
#include "Window.h"

InputDialog::InputDialog(int id, Window* parentObject, const char* text, int32_t length, Opening open)
    : ModalDialog(id, parentObject), opening(open) {
  Start(parentObject ? parentObject->GetHwnd() : nullptr, text, length, 0);
}

InputDialog::InputDialog(int id, Dialog* parentObject, const char* text, int32_t length)
    : ModalDialog(id, parentObject) {
  Start(parentObject ? parentObject->GetHwnd() : nullptr, text, length, 0);
}

InputDialog::InputDialog(int id, Dialog* parentObject, const char* text, int32_t length, int32_t fixed)
    : ModalDialog(id, parentObject) {
  Start(parentObject ? parentObject->GetHwnd() : nullptr, text, length, fixed);
}

InputDialog::~InputDialog() { delete edit; }

void InputDialog::Start(HWND parentHandle, const char* text, int32_t length, int32_t fixed) {
  parentWindow = parentHandle;
  // Clamps to 0..kMaxLength, e.g. 300 becomes 232 and -5 becomes 0, so buffer[maxLength] in
  // OnCommand stays inside the 236-byte buffer.
  maxLength = length < 0 ? 0 : (length > kMaxLength ? kMaxLength : length);
  fixedFont = fixed;
  SetText(text);
  Run();
}

void InputDialog::SetText(const char* text) {
  // Zeroing first and copying at most size - 1 bytes leaves the buffer terminated even for a long
  // text; null gives the empty text.
  std::memset(buffer, 0, sizeof buffer);
  if (text) std::strncpy(buffer, text, sizeof buffer - 1);
}

LRESULT InputDialog::OnInitDialog() {
  CenterWindow(parentWindow, hwnd);
  if (fixedFont)
    SendDlgItemMessageA(hwnd, kEditItem, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)), TRUE);
  delete edit;
  edit = new StringEdit(kEditItem, this);
  edit->SetText(buffer);
  edit->LimitText(maxLength);
  int32_t end = static_cast<int32_t>(std::strlen(buffer));
  // TextSelected selects 0..end so typing replaces the text; otherwise start and end are both end,
  // a bare caret after the text.
  edit->SetSelection(opening == Opening::TextSelected ? 0 : end, end);
  edit->SetFocus();
  return 0;
}

LRESULT InputDialog::OnCommand(int32_t id, int32_t) {
  switch (id) {
    // 1 and 6 keep the edited text and give result 1; 2 and 7 leave the buffer as it opened and
    // give 0; other ids leave the dialog open.
    case 1:
    case 6:
      // Everything the edit field may hold (its limit is maxLength), then cut.
      GetDlgItemTextA(hwnd, kEditItem, buffer, kMaxLength + 1);
      buffer[maxLength] = '\0';
      Close();
      result = 1;
      break;
    case 2:
    case 7:
      Close();
      result = 0;
      break;
    default: break;
  }
  return 0;
}
