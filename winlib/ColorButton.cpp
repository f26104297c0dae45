/*
 * Drives a colour button dialog item by sending the messages from huepad32.h through its
 * ControlBinding. Changing the text, clearing the colour and clearing the brushes each repaint the
 * control without erasing the background; setting a colour or brushes sends the message only.
 */
#include "ColorButton.h"

#include "Brush.h"
#include "huepad32.h"

namespace {
// A null Brush is sent as a null handle.
WPARAM HandleOf(Brush* brush) { return reinterpret_cast<WPARAM>(brush ? brush->GetHandle() : nullptr); }
}  // namespace

ColorButton::ColorButton(int32_t id, Dialog* dialog) : GuiObject(KindColorButton), binding(id, dialog) {}

void ColorButton::Repaint() {
  HWND h = binding.Hwnd();
  if (h) InvalidateRect(h, nullptr, FALSE);
}

BOOL ColorButton::SetText(const char* text) {
  BOOL ok = binding.SetText(text);
  Repaint();
  return ok;
}

void ColorButton::SetColor(int32_t red, int32_t green, int32_t blue) {
  // Each channel is masked to 8 bits, so 300 becomes 44 and -1 becomes 255.
  COLORREF colour = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
  // wParam 1 here and 0 in ClearColor tell setting a colour from clearing it.
  binding.Send(CB_SETCOLOR_MSG, 1, static_cast<LPARAM>(colour));
}

void ColorButton::ClearColor() {
  binding.Send(CB_SETCOLOR_MSG, 0, 0);
  Repaint();
}

void ColorButton::SetBrushes(Brush* face, Brush* pushed, Brush* disabled) {
  binding.Send(CB_SETBRUSH_FACE, HandleOf(face), 0);
  binding.Send(CB_SETBRUSH_PUSHED, HandleOf(pushed), 0);
  binding.Send(CB_SETBRUSH_DISABLED, HandleOf(disabled), 0);
}

void ColorButton::ClearBrushes() {
  binding.Send(CB_SETBRUSH_FACE, 0, 0);
  binding.Send(CB_SETBRUSH_PUSHED, 0, 0);
  binding.Send(CB_SETBRUSH_DISABLED, 0, 0);
  Repaint();
}
