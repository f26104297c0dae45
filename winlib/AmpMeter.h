// The outside meter control, an item of a dialog.
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "DialogRules.h"
#include "GuiObject.h"

class AmpMeter : public GuiObject {
public:
  // Private messages for the meter; kSetValue carries the value in wParam, and kSetRange carries
  // both bounds packed into lParam by dialogrules::PackRange.
  enum { kSetValue = WM_USER + 0, kSetRange = WM_USER + 1 };
  // The meter is always a dialog item, so it uses the binding's dialog-bound form.
  AmpMeter(int32_t id, Dialog* dialog) : GuiObject(KindAmpMeter), binding(id, dialog) {}

  BOOL SetText(const char* text) { return binding.SetText(text); }
  void SetValue(int32_t value) { binding.Send(kSetValue, static_cast<WPARAM>(value), 0); }
  void SetRange(int32_t low, int32_t high) {
    binding.Send(kSetRange, 0, static_cast<LPARAM>(dialogrules::PackRange(low, high)));
  }

private:
  ControlBinding binding;
};
