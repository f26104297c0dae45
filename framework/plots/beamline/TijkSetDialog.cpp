/*
 * A modal list dialog that runs wholly inside its constructor: Run leads to OnInitDialog, which
 * fills the sorted list, and OnCommand ends the dialog, leaving index for GetIndex.
 */
#include "TijkSetDialog.h"

#include "CenterWindow.h"
#include "ListBox.h"
#include "PushButton.h"
#include "Window.h"

TijkSetDialog::TijkSetDialog(int id, Window* owner, const std::vector<std::string>& lines)
    : ModalDialog(id, owner), ownerHandle(owner ? owner->GetHwnd() : nullptr), texts(lines) {
  Run();
}

TijkSetDialog::~TijkSetDialog() {
  delete list;
  delete okButton;
}

LRESULT TijkSetDialog::OnInitDialog() {
  CenterWindow(ownerHandle, hwnd);
  // Freed first, so a repeated initialisation does not keep a second pair of wrappers.
  delete list;
  delete okButton;
  list = new ListBox(kListItem, this);
  okButton = new PushButton(IDOK, this);
  for (size_t i = 0; i < texts.size(); ++i) {
    LRESULT at = list->AddString(texts[i].c_str());
    // The sorted place is not the line's: each entry carries its line.
    if (at >= 0) SendMessageA(list->GetHwnd(), LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  // OK stays disabled until a selection change enables it.
  okButton->Disable();
  return 1;
}

void TijkSetDialog::TakeSelection() {
  index = -1;
  int32_t at = list ? list->GetSelection() : LB_ERR;
  if (at != LB_ERR) {
    LRESULT data = SendMessageA(list->GetHwnd(), LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (data != LB_ERR && data >= 0 && static_cast<size_t>(data) < texts.size()) index = static_cast<int32_t>(data);
  }
}

LRESULT TijkSetDialog::OnCommand(int32_t id, int32_t code) {
  switch (id) {
    case kListItem:
      if (code == LBN_SELCHANGE && okButton) okButton->Enable();
      if (code == LBN_DBLCLK) {
        TakeSelection();
        // A double click that maps to no valid line keeps the dialog open.
        if (index >= 0) Close();
      }
      return 1;
    case IDOK:
      // OK closes even when no entry maps to a line, leaving index -1 as for cancel.
      TakeSelection();
      Close();
      return 1;
    case IDCANCEL:
      index = -1;
      Close();
      return 1;
    default: return 0;
  }
}
