#include "DisplayParametersDialog.h"

#include <cstdio>
#include <cstring>

#include "CenterWindow.h"
#include "DisplayParameters.h"
#include "NumberScanner.h"
#include "Window.h"

namespace dc = displaychoices;

DisplayParametersDialog::DisplayParametersDialog(int dialogId, Window* owner, DisplayParameters* parameters)
    : ModalDialog(dialogId, owner), parameters(parameters), ownerHandle(owner ? owner->GetHwnd() : nullptr) {
  Run();
}

DisplayParametersDialog::~DisplayParametersDialog() {
  for (StringEdit* e : edits) delete e;
  for (RadioButton* b : onButtons) delete b;
  for (RadioButton* b : offButtons) delete b;
}

float DisplayParametersDialog::ReadValue(const char* text, float previous) {
  // The value's own "%f" would take a prefix ("12abc") or nothing at all;
  // only a whole number replaces the value.
  double value = 0;
  if (!numbers::ParseNumber(text, &value)) return previous;
  return static_cast<float>(value);
}

LRESULT DisplayParametersDialog::OnInitDialog() {
  CenterWindow(ownerHandle, hwnd);
  for (int i = 0; i < kEdits; ++i) {
    edits[i] = new StringEdit(kFirstEdit + i, this);
    edits[i]->LimitText(6);
    char text[32];
    std::snprintf(text, sizeof text, "%7.2f", static_cast<double>(parameters->Get(i)));
    edits[i]->SetText(text);
  }
  for (int p = 0; p < dc::kPairs; ++p) {
    onButtons[p] = new RadioButton(dc::kFirstOn + p, this);
    offButtons[p] = new RadioButton(dc::kFirstOff + p, this);
  }
  for (int p = 0; p < dc::Envelopes; ++p) {
    bool on = parameters->Get(DisplayParameters::SPEZ + p) != 0.0f;
    onButtons[p]->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    offButtons[p]->SetCheck(on ? BST_UNCHECKED : BST_CHECKED);
  }
  InitEnvelopeChoice();
  edits[0]->SetFocus();
  edits[0]->SetSelection(0, 7);
  return FALSE;  // the focus is set
}

void DisplayParametersDialog::InitEnvelopeChoice() {
  bool on = dc::InitEnvelopeChoice(parameters->Get(DisplayParameters::RAX), parameters->Get(DisplayParameters::RAY),
                                   parameters->Get(DisplayParameters::CSX), parameters->Get(DisplayParameters::CSY));
  onButtons[dc::Envelopes]->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  offButtons[dc::Envelopes]->SetCheck(on ? BST_UNCHECKED : BST_CHECKED);
}

dc::State DisplayParametersDialog::ReadState() {
  dc::State s;
  for (int p = 0; p < dc::kPairs; ++p) s.on[p] = onButtons[p]->GetCheck() == BST_CHECKED;
  return s;
}

void DisplayParametersDialog::ShowState(const dc::State& s) {
  for (int p = 0; p < dc::kPairs; ++p) {
    onButtons[p]->SetCheck(s.on[p] ? BST_CHECKED : BST_UNCHECKED);
    offButtons[p]->SetCheck(s.on[p] ? BST_UNCHECKED : BST_CHECKED);
  }
}

LRESULT DisplayParametersDialog::OnCommand(int32_t id, int32_t) {
  if (id == IDOK) {
    ReadBack();
    SetRayCodes();
    result = 1;
    Close();
    return TRUE;
  }
  if (id == IDCANCEL) {
    result = 0;
    Close();
    return TRUE;
  }
  bool radio = (id >= dc::kFirstOn && id < dc::kFirstOn + dc::kPairs) ||
               (id >= dc::kFirstOff && id < dc::kFirstOff + dc::kPairs);
  if (radio && onButtons[0]) ShowState(dc::Interlock(ReadState(), id));
  return FALSE;
}

void DisplayParametersDialog::ReadBack() {
  for (int i = 0; i < kEdits; ++i) {
    // The whole text: a value shown wider than the 7 characters typing
    // allows (10000 and above, -1000 and below) must not be cut on OK.
    char text[32] = "";
    edits[i]->GetText(text, sizeof text);
    parameters->Set(ReadValue(text, parameters->Get(i)), i);
  }
  for (int p = 0; p < dc::Envelopes; ++p)
    parameters->Set(onButtons[p]->GetCheck() == BST_CHECKED ? 1.0f : 0.0f, DisplayParameters::SPEZ + p);
}

void DisplayParametersDialog::SetRayCodes() {
  bool envelopes = onButtons[dc::Envelopes]->GetCheck() == BST_CHECKED;
  parameters->Set(dc::RayCode(onButtons[dc::XRay]->GetCheck() == BST_CHECKED, envelopes), DisplayParameters::RAX);
  parameters->Set(dc::RayCode(onButtons[dc::YRay]->GetCheck() == BST_CHECKED, envelopes), DisplayParameters::RAY);
}
