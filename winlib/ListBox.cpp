/*
 * Wraps a list box, either a dialog item or a child window it creates, and sends every request
 * through its ControlBinding, whose bound flag decides which calls act.
 */
#include "ListBox.h"

#include <cstring>
#include <string>

#include "Font.h"

ListBox::ListBox(int32_t id, Dialog* dialog) : GuiObject(KindListBox), binding(id, dialog) {}
ListBox::ListBox(int32_t id, Window* parent, int x, int y, int width, int height, const char* text)
    : GuiObject(KindListBox), binding(id, parent, "listbox", kChildStyle, x, y, width, height, text) {}

LRESULT ListBox::AddString(const char* text) {
  // Null adds an empty line; the new index or error code comes straight from LB_ADDSTRING.
  return binding.Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int32_t ListBox::GetSelection() {
  if (!binding.bound) return 0;
  return static_cast<int32_t>(binding.Send(LB_GETCURSEL, 0, 0));
}

int32_t ListBox::GetSelectedText(char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!binding.bound) return 0;
  LRESULT selected = binding.Send(LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return 0;
  LRESULT length = binding.Send(LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length == LB_ERR || length < 0) return 0;
  // Sized from LB_GETTEXTLEN plus one for the terminator; strlen then takes the real length, e.g.
  // a 25-character line into a 10-byte buffer copies 9 characters and a NUL.
  std::string line(static_cast<size_t>(length) + 1, '\0');
  binding.Send(LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&line[0]));
  size_t n = std::strlen(line.c_str());
  if (n >= static_cast<size_t>(size)) n = static_cast<size_t>(size) - 1;
  std::memcpy(buffer, line.data(), n);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

void ListBox::SetFont(Font* font) {
  // Does nothing for a bound list; a null font sends a null handle.
  if (binding.bound) return;
  binding.Send(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetHandle() : nullptr), TRUE);
}
