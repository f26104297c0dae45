// A combo box item of a dialog.
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "GuiObject.h"

// Wraps a combo box dialog item; each call is a standard CB_ message or a text call made through
// the dialog-bound ControlBinding.
class ComboBox : public GuiObject {
public:
  ComboBox(int32_t id, Dialog* dialog) : GuiObject(KindComboBox), binding(id, dialog) {}

  BOOL SetText(const char* text) { return binding.SetText(text); }
  UINT GetText(char* buffer, int size) { return binding.GetText(buffer, size); }
  HWND SetFocus() { return binding.Focus(); }
  void LimitText(int32_t length) { binding.Send(CB_LIMITTEXT, static_cast<WPARAM>(length), 0); }
  // The edit field's selection from start to end (-1 start: none).
  void SetSelection(int32_t start, int32_t end) {
    // Each offset is cut to 16 bits and packed low and high, so a start of -1 becomes 0xFFFF,
    // which the combo box reads as no selection.
    binding.Send(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
  }
  void GetSelection(int32_t* start, int32_t* end) {
    DWORD s = 0, e = 0;
    // CB_GETEDITSEL writes the start and end into the two DWORDs whose addresses go in wParam and
    // lParam; either out pointer may be null.
    binding.Send(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    if (start) *start = static_cast<int32_t>(s);
    if (end) *end = static_cast<int32_t>(e);
  }
  int32_t GetCount() { return static_cast<int32_t>(binding.Send(CB_GETCOUNT, 0, 0)); }
  LRESULT AddString(const char* text) {
    // A null text is sent as an empty string, so an empty entry is added; the result is the new
    // index or a negative error code.
    return binding.Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  }

private:
  ControlBinding binding;
};
