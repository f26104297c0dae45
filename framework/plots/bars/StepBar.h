// The frame of the step-through command bars (the ellipse bars and the
// listing bars): a modal strip dialog under a hidden owner window
// (BarOwnerWindow) with tooltips over its buttons. A derived bar creates its
// tooltips at the end of its OnInitDialog; they go in its quit sequence, or
// at the latest when the dialog closes by WM_CLOSE.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ModalDialog.h"

class StepBar : public ModalDialog {
public:
  StepBar(int resourceId, Window* owner);
  ~StepBar() override;

  void Close() override;
  LRESULT OnNotify(NMHDR* header) override;  // the tip text: string of the control id

  // Tooltip control and one tool per control of the list, in its order;
  // true when the message hook is installed.
  bool CreateTooltips(const int32_t* controlIds, size_t count);
  // Unhooks and destroys this bar's tooltip control (twice is harmless).
  void RemoveTooltips();

  // Moves the bar to (0, y) on the screen, keeping its size.
  void MoveToRow(int32_t y);

  const char* LastTipText() const { return tipText; }

protected:
  // The string-table id shown over a control; the control's id by default.
  virtual int32_t TipTextId(int32_t controlId) const { return controlId; }

private:
  char tipText[128] = "";  // the latest tip request's text
  HWND tooltipDialog = nullptr;  // the window the tooltips were made for
};
