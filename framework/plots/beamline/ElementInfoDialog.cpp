/*
 * Looks up the element at the clicked z in the data set, then runs the modal dialog from the
 * constructor. OnInitDialog places the window under the click, titles it with the element's name
 * and label, and fills the four texts and an empty value edit. On OK a non-empty value must parse
 * as a number; ReadBack then packs the value and both check boxes into resultFlags and newValue,
 * which Cancel clears. The Beam Info button opens a BeamInfoDialog that this dialog owns and
 * deletes.
 */
#include "ElementInfoDialog.h"

#include <string>

#include "BeamInfoDialog.h"
#include "CheckBox.h"
#include "EnvelopeDataSet.h"
#include "NumberScanner.h"
#include "PushButton.h"
#include "StaticText.h"
#include "StringEdit.h"
#include "Window.h"

namespace {
// The value edit's typing limit; the read buffers add one byte for the terminator.
constexpr int32_t kValueLength = 8;
}

ElementInfoDialog::ElementInfoDialog(int id, Window* plot, int32_t x, int32_t y, int32_t left, int32_t top, float z,
                                     EnvelopeDataSet* data)
    : ModalDialog(id, plot), clickX(x), clickY(y), windowLeft(left), windowTop(top), dataSet(data) {
  // Without a data set found stays 0, and the Beam Info button then only refocuses the edit.
  if (dataSet) found = dataSet->ElementInfoAtZ(z, &info);
  Run();
}

ElementInfoDialog::~ElementInfoDialog() {
  // The beam dialog belongs to this dialog's window.
  delete beamDialog;
  beamDialog = nullptr;
  DeleteControls();
}

// Each pointer is reset to null, so a later call deletes nothing a second time.
void ElementInfoDialog::DeleteControls() {
  delete edit;
  for (StaticText*& t : texts) {
    delete t;
    t = nullptr;
  }
  delete newRun;
  delete newReference;
  delete beamInfoButton;
  edit = nullptr;
  newRun = newReference = nullptr;
  beamInfoButton = nullptr;
}

LRESULT ElementInfoDialog::OnInitDialog() {
  RECT r{};
  GetWindowRect(hwnd, &r);
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  // Centred on the click and 20 pixels below it: a 300-wide dialog at click 100 in a window at
  // left 50 gives x = 0. The left clamp comes last, so a dialog wider than the screen starts at 0;
  // y is clamped only at the bottom.
  int32_t x = clickX + windowLeft - w / 2, y = clickY + windowTop + 20;
  if (x > ScreenWidth() - w) x = ScreenWidth() - w;
  if (x < 0) x = 0;
  if (y > ScreenHeight() - h) y = ScreenHeight() - h;
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextA(hwnd, (info.name + info.label).c_str());

  DeleteControls();
  const int32_t ids[4] = {kPositionItem, kLengthItem, kFieldItem, kApertureItem};
  const std::string* values[4] = {&info.position, &info.length, &info.field, &info.aperture};
  for (int i = 0; i < 4; ++i) {
    texts[i] = new StaticText(ids[i], this);
    texts[i]->SetText(values[i]->c_str());
  }
  newRun = new CheckBox(kNewRunItem, this);
  newReference = new CheckBox(kNewReferenceItem, this);
  beamInfoButton = new PushButton(kBeamInfoItem, this);
  edit = new StringEdit(kValueItem, this);
  edit->SetText("");
  edit->LimitText(kValueLength);
  edit->SetFocus();
  edit->SetSelection(0, kValueLength);
  resultFlags = 0;
  newValue = 0.0f;
  return 0;  // the focus is set
}

void ElementInfoDialog::ReadBack() {
  char text[kValueLength + 1] = "";
  if (edit) edit->GetText(text, sizeof text);
  resultFlags = 0;
  newValue = 0.0f;
  double value = 0.0;
  // Flags combine as bits: a number typed with New Run checked gives 1 | 2 = 3. An empty edit sets
  // no kNewValue.
  if (text[0] && numbers::ParseNumber(text, &value)) {
    resultFlags |= kNewValue;
    newValue = static_cast<float>(value);
  }
  if (newRun && newRun->GetCheck() == BST_CHECKED) resultFlags |= kNewRun;
  if (newReference && newReference->GetCheck() == BST_CHECKED) resultFlags |= kNewReference;
}

LRESULT ElementInfoDialog::OnCommand(int32_t id, int32_t) {
  switch (id) {
    case IDOK: {
      char text[kValueLength + 1] = "";
      if (edit) edit->GetText(text, sizeof text);
      double value = 0.0;
      // An empty edit passes; only text that is not a number keeps the dialog open.
      if (text[0] && !numbers::ParseNumber(text, &value)) {
        // A text that is no number would write a wrong field into the deck:
        // it is refused and stays for correcting.
        MessageBeep(MB_ICONEXCLAMATION);
        edit->SetFocus();
        edit->SetSelection(0, kValueLength);
        return 1;
      }
      ReadBack();
      Close();
      return 1;
    }
    case IDCANCEL:
      resultFlags = 0;
      newValue = 0.0f;
      Close();
      return 1;
    case kBeamInfoItem:
      if (found) {
        // A beam dialog whose window has closed is replaced; an open one is kept, so only one
        // exists at a time.
        if (beamDialog && !beamDialog->IsOpen()) {
          delete beamDialog;
          beamDialog = nullptr;
        }
        if (!beamDialog) {
          RECT r{};
          GetWindowRect(hwnd, &r);
          beamDialog = new BeamInfoDialog(BeamInfoDialog::kResource, this, r.left, r.top, r.right - r.left,
                                          r.bottom - r.top, dataSet);
        }
      }
      if (edit) edit->SetFocus();
      return 1;
    default: return 0;
  }
}
