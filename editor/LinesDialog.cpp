/*
 * Runs a modal free-text editor on a string. The constructor clamps the limit to at least 0,
 * stores the initial text cut to kMaxText and runs the dialog. OnInitDialog wraps the edit
 * control, fills it and puts the caret at the end. OnCommand reads the field back on OK and sets
 * result 1; Cancel sets result 0 and leaves the text as set.
 */
#include "LinesDialog.h"

#include "CenterWindow.h"
#include "ElementDialogIds.h"
#include "StringEdit.h"

LinesDialog::LinesDialog(int resourceId, Dialog* owner, const char* initial, int32_t characterLimit,
                         int32_t fixed)
    : ModalDialog(resourceId, owner),
      ownerHandle(owner ? owner->GetHwnd() : nullptr),
      limit(characterLimit < 0 ? 0 : characterLimit),
      fixedFont(fixed) {
  SetText(initial);
  Run();
}

LinesDialog::~LinesDialog() { delete edit; }

void LinesDialog::SetText(const char* initial) {
  text = initial ? initial : "";
  if (text.size() > static_cast<size_t>(kMaxText)) text.resize(kMaxText);
}

LRESULT LinesDialog::OnInitDialog() {
  CenterWindow(ownerHandle, hwnd);
  if (fixedFont)
    SendDlgItemMessageA(hwnd, IDC_LINES_TEXT, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)),
                        TRUE);
  // Drops any wrapper left from an earlier initialisation before making a new one.
  delete edit;
  edit = new StringEdit(IDC_LINES_TEXT, this);
  edit->SetText(text.c_str());
  edit->LimitText(limit);
  const int32_t end = static_cast<int32_t>(text.size());
  edit->SetSelection(end, end);
  edit->SetFocus();
  return 0;
}

LRESULT LinesDialog::OnCommand(int32_t id, int32_t code) {
  switch (id) {
    case IDC_LINES_OK: {
      // Holds kMaxText characters plus the terminator, so longer field text comes back cut to
      // kMaxText.
      char buffer[kMaxText + 1] = "";
      GetDlgItemTextA(hwnd, IDC_LINES_TEXT, buffer, sizeof buffer);
      text = buffer;
      // Example: limit 132 and 140 characters at OK keeps 132 and sets cut.
      if (text.size() > static_cast<size_t>(limit)) {
        text.resize(static_cast<size_t>(limit));
        cut = true;
      }
      result = 1;
      Close();
      break;
    }
    // Id 2 is IDCANCEL (the Cancel button or Esc).
    case 2:
      result = 0;
      Close();
      break;
    case IDC_LINES_TEXT:
      // The field's limit refused characters: a paste lost its end.
      if (code == EN_MAXTEXT) cut = true;
      break;
    default: break;
  }
  return 0;
}
