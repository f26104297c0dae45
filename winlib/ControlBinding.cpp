/*
 * Gives every control wrapper one set of calls for both kinds of control: a dialog item reached by
 * dialog handle and id, and a child window created here and reached by its own handle. Each call
 * checks the bound flag and picks either the dialog-item API or the plain window API. For a child
 * with no window, Send returns 0, and Focus and Enable return null or FALSE without calling the
 * API.
 */
#include "ControlBinding.h"

#include "Application.h"
#include "Dialog.h"
#include "Window.h"

ControlBinding::ControlBinding(int32_t itemId, Dialog* owner)
    : id(itemId), dialog(owner ? owner->GetHwnd() : nullptr), window(nullptr), bound(1) {}

ControlBinding::ControlBinding(int32_t childId, Window* parent, const char* windowClass, DWORD style,
                               int x, int y, int width, int height, const char* text)
    : id(childId), dialog(nullptr), window(nullptr), bound(0) {
  window = CreateWindowExA(0, windowClass, text ? text : "", style, x, y, width, height,
                           parent ? parent->GetHwnd() : nullptr,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), GetInstance(), nullptr);
}

HWND ControlBinding::Hwnd() const { return bound ? GetDlgItem(dialog, id) : window; }

LRESULT ControlBinding::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (bound) return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
  return window ? SendMessageA(window, message, wParam, lParam) : 0;
}

BOOL ControlBinding::SetText(const char* text) const {
  return bound ? SetDlgItemTextA(dialog, id, text) : SetWindowTextA(window, text);
}

UINT ControlBinding::GetText(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  // The buffer is cleared first, so a failed read leaves an empty string.
  buffer[0] = '\0';
  UINT n = bound ? GetDlgItemTextA(dialog, id, buffer, size)
                 : static_cast<UINT>(GetWindowTextA(window, buffer, size));
  // The last byte is forced to zero after the read, whatever the API wrote.
  buffer[size - 1] = '\0';
  return n;
}

HWND ControlBinding::Focus() const {
  HWND h = Hwnd();
  return h ? SetFocus(h) : nullptr;
}

BOOL ControlBinding::Enable(bool on) const {
  HWND h = Hwnd();
  return h ? EnableWindow(h, on ? TRUE : FALSE) : FALSE;
}

void ControlBinding::DestroyChild() {
  if (!bound && window) {
    // IsWindow skips a window that is already gone, for example one destroyed along with its
    // parent.
    if (IsWindow(window)) DestroyWindow(window);
    // The handle is cleared, so a second call does nothing.
    window = nullptr;
  }
}
