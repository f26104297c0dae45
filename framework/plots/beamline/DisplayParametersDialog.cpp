#include "DisplayParametersDialog.h"

#include <cstdio>
#include <cstring>

#include "CenterWindow.h"
#include "DisplayFormat.h"
#include "DisplayParameters.h"
#include "MessageDialog.h"
#include "NumberScanner.h"
#include "StringTable.h"
#include "Window.h"

namespace {
constexpr int32_t kXAmplitudeText = 17334, kYAmplitudeText = 17335;
}  // namespace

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
    // Small values keep their digits, huge ones show as stars.
    shown[i] = FormatDisplay("%7.2f", static_cast<double>(parameters->Get(i)));
    edits[i]->SetText(shown[i].c_str());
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
    if (!AmplitudesAccepted()) return TRUE;  // the dialog stays for a new value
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

std::string DisplayParametersDialog::EditText(int i) const {
  // The whole text: a value shown wider than the 7 characters typing
  // allows (10000 and above, -1000 and below) must not be cut on OK.
  char text[64] = "";
  edits[i]->GetText(text, sizeof text);
  return text;
}

bool DisplayParametersDialog::AmplitudesAccepted() {
  // A negative amplitude would draw the x plane into the y half, and 0
  // draws nothing: either is refused as typed.
  static const struct {
    int index;
    int32_t message;
  } kAmplitudes[] = {{DisplayParameters::XMPL, kXAmplitudeText}, {DisplayParameters::YMPL, kYAmplitudeText}};
  for (const auto& a : kAmplitudes) {
    const std::string text = EditText(a.index);
    if (text == shown[a.index]) continue;
    const float value = ReadValue(text.c_str(), parameters->Get(a.index));
    if (value > 0.0f) continue;
    MessageDialog refusal(MessageDialog::kInformation, this, ResText(a.message));
    edits[a.index]->SetFocus();
    edits[a.index]->SetSelection(0, -1);
    return false;
  }
  return true;
}

void DisplayParametersDialog::ReadBack() {
  for (int i = 0; i < kEdits; ++i) {
    // An untouched value stays what it was, whatever its text shows
    // (stars, or two digits of a small one).
    const std::string text = EditText(i);
    if (text != shown[i]) parameters->Set(ReadValue(text.c_str(), parameters->Get(i)), i);
  }
  for (int p = 0; p < dc::Envelopes; ++p)
    parameters->Set(onButtons[p]->GetCheck() == BST_CHECKED ? 1.0f : 0.0f, DisplayParameters::SPEZ + p);
}

void DisplayParametersDialog::SetRayCodes() {
  bool envelopes = onButtons[dc::Envelopes]->GetCheck() == BST_CHECKED;
  parameters->Set(dc::RayCode(onButtons[dc::XRay]->GetCheck() == BST_CHECKED, envelopes), DisplayParameters::RAX);
  parameters->Set(dc::RayCode(onButtons[dc::YRay]->GetCheck() == BST_CHECKED, envelopes), DisplayParameters::RAY);
}
