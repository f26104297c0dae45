// The frame of the step-through command bars (the ellipse bars and the
// listing bars): a modal strip dialog under a hidden owner window
// (BarOwnerWindow) with tooltips over its buttons. A derived bar creates its
// tooltips at the end of its OnInitDialog. Every road that ends a bar (its
// Quit, a typed QUIT, a WM_CLOSE such as the keyboard's close) runs the
// bar's quit sequence once and then ends the dialog.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ModalDialog.h"

class StepBar : public ModalDialog {
public:
  StepBar(int resourceId, Window* owner);
  ~StepBar() override;

  void Close() override;  // the quit sequence (once), the tooltips, the dialog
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
  // What the bar does before it ends; Close runs it once.
  virtual void QuitSequence() {}

private:
  bool quitting = false;
  char tipText[128] = "";  // the latest tip request's text
  HWND tooltipDialog = nullptr;  // the window the tooltips were made for
};
