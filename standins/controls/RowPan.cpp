// Keeps a list box's horizontal extent at the width of its widest line, in
// the box's current font, so wide lines can be scrolled to sideways.
#include <windows.h>

#include <algorithm>
#include <string>

#include "rowpan32.h"

namespace {

const char kProp[] = "RowPanState";

struct State {
  WNDPROC oldProc = nullptr;
  int widest = 0;
};

State* StateOf(HWND box) { return static_cast<State*>(GetPropA(box, kProp)); }

int TextWidth(HWND box, const char* text, int length) {
  HDC dc = GetDC(box);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32A(dc, text, length, &size);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(box, dc);
  return size.cx + tm.tmAveCharWidth;  // room for the caret and the border
}

void Apply(HWND box, State* s) { SendMessageA(box, LB_SETHORIZONTALEXTENT, s->widest, 0); }

// Measures every line again, as after a change of font.
void Remeasure(HWND box, State* s) {
  s->widest = 0;
  LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
  std::string text;
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT len = SendMessageA(box, LB_GETTEXTLEN, i, 0);
    if (len <= 0) continue;
    text.assign(static_cast<size_t>(len) + 1, '\0');
    SendMessageA(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
    s->widest = std::max(s->widest, TextWidth(box, text.c_str(), static_cast<int>(len)));
  }
  Apply(box, s);
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  State* s = StateOf(box);
  if (!s) return DefWindowProcA(box, message, wParam, lParam);
  WNDPROC old = s->oldProc;
  if (message == WM_SETFONT) {
    LRESULT r = CallWindowProcA(old, box, message, wParam, lParam);
    Remeasure(box, s);
    return r;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    RemovePropA(box, kProp);
    delete s;
  }
  return CallWindowProcA(old, box, message, wParam, lParam);
}

}  // namespace

extern "C" LONG WINAPI RowPanAttach(HWND box) {
  if (!box || !IsWindow(box) || StateOf(box)) return 0;
  State* s = new State;
  SetPropA(box, kProp, s);
  s->oldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc)));
  Remeasure(box, s);
  return 1;
}

extern "C" LONG WINAPI RowPanAddLine(HWND box, const char* line) {
  State* s = box ? StateOf(box) : nullptr;
  if (!s || !line) return 0;
  int width = TextWidth(box, line, lstrlenA(line));
  if (width > s->widest) {
    s->widest = width;
    Apply(box, s);
  }
  return 1;
}

extern "C" LONG WINAPI RowPanDetach(HWND box) {
  State* s = box ? StateOf(box) : nullptr;
  if (!s) return 0;
  SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->oldProc));
  RemovePropA(box, kProp);
  delete s;
  return 1;
}
