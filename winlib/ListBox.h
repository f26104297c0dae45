// A list box: a dialog item, or a created child (with both scroll bars) that
// is left to its parent, as the listing window's list is.
#pragma once
#include <windows.h>

#include "ControlBinding.h"
#include "GuiObject.h"

class Font;

class ListBox : public GuiObject {
public:
  enum : DWORD { kChildStyle = 0x50B00100 };  // child, visible, border, both bars, no integral height
  ListBox(int32_t id, Dialog* dialog);
  ListBox(int32_t id, Window* parent, int x, int y, int width, int height, const char* text);
  ListBox(const ListBox&) = delete;
  ListBox& operator=(const ListBox&) = delete;

  LRESULT AddString(const char* text);
  int32_t GetSelection();  // bound only (else 0); LB_ERR when nothing is selected
  // Bound only: the selected line, cut to fit the buffer; an empty buffer when
  // nothing is selected. Returns the copied length.
  int32_t GetSelectedText(char* buffer, int32_t size);
  void SetFont(Font* font);  // child only
  HWND SetFocus() { return binding.Focus(); }
  HWND GetHwnd() const { return binding.Hwnd(); }

private:
  ControlBinding binding;
};
