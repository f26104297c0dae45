/*
 * Runs the modal dialog as soon as it is built. OnInitDialog centres it over the parent and makes
 * one yes/no radio pair per row, checked from bit i of the initial mask. OK (id 1) reads the mask
 * back from the yes buttons, and Cancel (id 2) leaves 0. Either one closes the dialog.
 */
#include "DacTypeDialog.h"

#include "CenterWindow.h"
#include "RadioButton.h"
#include "Window.h"
#include "res/DeviceIds.h"

DacTypeDialog::DacTypeDialog(int resourceId, Window* parent, int32_t mask)
    : ModalDialog(resourceId, parent), initialMask(mask), parentWindow(parent ? parent->GetHwnd() : nullptr) {
  Run();
}

DacTypeDialog::~DacTypeDialog() {
  for (int32_t i = 0; i < kRows; ++i) {
    delete yes[i];
    delete no[i];
  }
}

LRESULT DacTypeDialog::OnInitDialog() {
  CenterWindow(parentWindow, hwnd);
  for (int32_t i = 0; i < kRows; ++i) {
    // Any buttons from an earlier init are freed first. The arrays start null, so the first pass
    // deletes nothing.
    delete yes[i];
    delete no[i];
    yes[i] = new RadioButton(IDC_DAC_YES_FIRST + i, this);
    no[i] = new RadioButton(IDC_DAC_NO_FIRST + i, this);
    const bool on = (initialMask >> i) & 1;
    yes[i]->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    no[i]->SetCheck(on ? BST_UNCHECKED : BST_CHECKED);
  }
  return 0;
}

int32_t DacTypeDialog::ReadMask() {
  int32_t mask = 0;
  for (int32_t i = 0; i < kRows; ++i)
    if (yes[i] && yes[i]->GetCheck() == BST_CHECKED) mask |= 1 << i;
  return mask;
}

LRESULT DacTypeDialog::OnCommand(int32_t id, int32_t) {
  if (id == 1) {
    resultMask = ReadMask();
    Close();
  } else if (id == 2) {
    resultMask = 0;
    Close();
  }
  return 0;
}
