/*
 * Runs the step bar's closing: Close runs the quit sequence at most once, then removes the
 * tooltips and ends the dialog. Tip requests are answered with the text for the control's id.
 */
#include "StepBar.h"

#include "BarTooltips.h"

StepBar::StepBar(int resourceId, Window* owner) : ModalDialog(resourceId, owner) {}

StepBar::~StepBar() { RemoveTooltips(); }

void StepBar::Close() {
  if (!quitting) {
    quitting = true;
    QuitSequence();
  }
  RemoveTooltips();
  ModalDialog::Close();
}

bool StepBar::CreateTooltips(const int32_t* controlIds, size_t count) {
  tooltipDialog = hwnd;
  return CreateDialogTooltips(hwnd, controlIds, count);
}

void StepBar::RemoveTooltips() {
  if (!tooltipDialog) return;
  HWND dialog = tooltipDialog;
  // Cleared before the removal, so a second call (Close, then the destructor) returns at once.
  tooltipDialog = nullptr;
  RemoveDialogTooltips(dialog);
}

LRESULT StepBar::OnNotify(NMHDR* header) {
  int32_t id = TipRequestId(header);
  if (id >= 0) AnswerTipRequest(header, TipTextId(id), tipText, sizeof tipText);
  return 0;
}

void StepBar::MoveToRow(int32_t y) {
  RECT r;
  if (!hwnd || !GetWindowRect(hwnd, &r)) return;
  MoveWindow(hwnd, 0, y, r.right - r.left, r.bottom - r.top, TRUE);
}
