// A push button: a dialog item, or a created child that it destroys.
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "GuiObject.h"

// Every call goes through the one ControlBinding, so a dialog item and a created child take the
// same calls.
class PushButton : public GuiObject {
public:
  PushButton(int32_t id, Dialog* dialog);
  PushButton(int32_t id, Window* parent, int x, int y, int width, int height, const char* text);
  ~PushButton() override;
  // Copying is deleted because each copy's destructor would call DestroyChild on the same child
  // window.
  PushButton(const PushButton&) = delete;
  PushButton& operator=(const PushButton&) = delete;

  // Enable and Disable both return what the binding's Enable gives for true or false.
  BOOL Enable() { return binding.Enable(true); }
  BOOL Disable() { return binding.Enable(false); }
  HWND SetFocus() { return binding.Focus(); }
  BOOL SetText(const char* text) { return binding.SetText(text); }
  UINT GetText(char* buffer, int size) { return binding.GetText(buffer, size); }
  HWND GetHwnd() const { return binding.Hwnd(); }

private:
  ControlBinding binding;
};
