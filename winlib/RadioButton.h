// A radio button item of a dialog.
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "GuiObject.h"

class RadioButton : public GuiObject {
public:
  RadioButton(int32_t id, Dialog* dialog) : GuiObject(KindRadioButton), binding(id, dialog) {}

  // The check state lives only in the control: SetCheck sends it as BM_SETCHECK's wParam (for
  // example BST_CHECKED), and GetCheck reads BM_GETCHECK's result back.
  void SetCheck(int32_t state) { binding.Send(BM_SETCHECK, static_cast<WPARAM>(state), 0); }
  int32_t GetCheck() { return static_cast<int32_t>(binding.Send(BM_GETCHECK, 0, 0)); }

private:
  ControlBinding binding;
};
