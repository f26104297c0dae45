// The outside knob control, an item of a dialog. It tells its dialog of
// every turn with Dialog::kKnobMessage, which Dialog::OnKnob steps.
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "DialogRules.h"
#include "GuiObject.h"

class RotKnob : public GuiObject {
public:
  enum { kSetRange = WM_USER + 0, kGetRange = WM_USER + 1, kSetPos = WM_USER + 2, kGetPos = WM_USER + 3 };
  RotKnob(int32_t id, Dialog* dialog) : GuiObject(KindRotKnob), binding(id, dialog) {}

  HWND SetFocus() { return binding.Focus(); }
  BOOL SetText(const char* text) { return binding.SetText(text); }
  UINT GetText(char* buffer, int size) { return binding.GetText(buffer, size); }
  void SetRange(int32_t low, int32_t high) {
    binding.Send(kSetRange, 0, static_cast<LPARAM>(dialogrules::PackRange(low, high)));
  }
  void SetPos(int32_t position) { binding.Send(kSetPos, static_cast<WPARAM>(position), 0); }
  int32_t GetPos() { return static_cast<int32_t>(binding.Send(kGetPos, 0, 0)); }

private:
  ControlBinding binding;
};
