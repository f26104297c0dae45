// A "colorbutton" item of a dialog (HUEPAD32).
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "GuiObject.h"

class Brush;

class ColorButton : public GuiObject {
public:
  ColorButton(int32_t id, Dialog* dialog);

  BOOL Enable() { return binding.Enable(true); }
  BOOL Disable() { return binding.Enable(false); }
  HWND SetFocus() { return binding.Focus(); }
  BOOL SetText(const char* text);  // then repaints without erase
  UINT GetText(char* buffer, int size) { return binding.GetText(buffer, size); }
  void SetColor(int32_t red, int32_t green, int32_t blue);  // each part cut to 8 bits
  void ClearColor();
  // Face, pushed and greyed brushes (null: the button's own).
  void SetBrushes(Brush* face, Brush* pushed, Brush* disabled);
  void ClearBrushes();
  HWND GetHwnd() const { return binding.Hwnd(); }

private:
  void Repaint();
  ControlBinding binding;
};
