// A scroll bar item of a dialog. Its steps are the dialog's (OnScroll).
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "GuiObject.h"

class ScrollBar : public GuiObject {
public:
  ScrollBar(int32_t id, Dialog* dialog) : GuiObject(KindScrollBar), binding(id, dialog) {}

  BOOL SetRange(int32_t minimum, int32_t maximum) {
    return SetScrollRange(binding.Hwnd(), SB_CTL, minimum, maximum, TRUE);
  }
  int32_t SetPos(int32_t position) { return SetScrollPos(binding.Hwnd(), SB_CTL, position, TRUE); }
  int32_t GetPos() { return GetScrollPos(binding.Hwnd(), SB_CTL); }

private:
  ControlBinding binding;
};
