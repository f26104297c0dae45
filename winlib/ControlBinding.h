// What every control wrapper holds, in this order: its id, the dialog it is
// an item of (bound) or null, its own window (created child) or null, and
// the bound flag. A bound control is reached through (dialog, id), a
// created child through its own handle.
#pragma once
#include <windows.h>

#include <cstdint>

class Dialog;
class Window;

struct ControlBinding {
  ControlBinding(int32_t id, Dialog* dialog);  // bound to a dialog item
  // A child window of the parent, with the given class and style.
  ControlBinding(int32_t id, Window* parent, const char* windowClass, DWORD style, int x, int y,
                 int width, int height, const char* text);

  HWND Hwnd() const;  // bound: GetDlgItem
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
  BOOL SetText(const char* text) const;           // SetDlgItemText / SetWindowText
  UINT GetText(char* buffer, int size) const;     // GetDlgItemText / GetWindowText
  HWND Focus() const;
  BOOL Enable(bool on) const;
  void DestroyChild();  // a created child's window, once

  int32_t id;
  HWND dialog;
  HWND window;
  int32_t bound;
};
