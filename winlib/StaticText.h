// A static text: a dialog item, or a created child left to its parent.
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "GuiObject.h"

class StaticText : public GuiObject {
public:
  StaticText(int32_t id, Dialog* dialog);
  StaticText(int32_t id, Window* parent, int x, int y, int width, int height, const char* text);
  StaticText(const StaticText&) = delete;
  StaticText& operator=(const StaticText&) = delete;

  BOOL SetText(const char* text) { return binding.SetText(text); }
  UINT GetText(char* buffer, int size) { return binding.GetText(buffer, size); }
  HWND GetHwnd() const { return binding.Hwnd(); }

private:
  ControlBinding binding;
};
