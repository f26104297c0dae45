// Keeps a list box's horizontal extent at the width of its widest line, in
// the box's current font, so wide lines can be scrolled to sideways.
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>

#include "rowpan32.h"

namespace {

// One record per attached box. The table lives in the process (a window
// property would cost a trip to the window server on every message of the
// box), and each record keeps a memory context with the box's font for its
// measuring: a listing adds tens of thousands of lines one call at a time.
struct State {
  WNDPROC oldProc = nullptr;
  int widest = 0;
  HDC measure = nullptr;
  HGDIOBJ originalFont = nullptr;
  int averageWidth = 0;
};

std::map<HWND, State*>& Boxes() {
  static std::map<HWND, State*> boxes;
  return boxes;
}

State* StateOf(HWND box) {
  auto found = Boxes().find(box);
  return found == Boxes().end() ? nullptr : found->second;
}

// Takes the box's current font into the measuring context.
void TakeFont(HWND box, State* s) {
  if (!s->measure) s->measure = CreateCompatibleDC(nullptr);
  if (!s->measure) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0));
  HGDIOBJ previous = SelectObject(s->measure, font ? font : GetStockObject(SYSTEM_FONT));
  if (!s->originalFont) s->originalFont = previous;
  TEXTMETRICA tm{};
  GetTextMetricsA(s->measure, &tm);
  s->averageWidth = tm.tmAveCharWidth;
}

int TextWidth(State* s, const char* text, int length) {
  SIZE size{};
  if (s->measure) GetTextExtentPoint32A(s->measure, text, length, &size);
  return size.cx + s->averageWidth;  // room for the caret and the border
}

void Apply(HWND box, State* s) { SendMessageA(box, LB_SETHORIZONTALEXTENT, s->widest, 0); }

// Measures every line again, as after a change of font.
void Remeasure(HWND box, State* s) {
  TakeFont(box, s);
  s->widest = 0;
  LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
  std::string text;
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT len = SendMessageA(box, LB_GETTEXTLEN, i, 0);
    if (len <= 0) continue;
    text.assign(static_cast<size_t>(len) + 1, '\0');
    SendMessageA(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
    s->widest = std::max(s->widest, TextWidth(s, text.c_str(), static_cast<int>(len)));
  }
  Apply(box, s);
}

// Gives the box back its own procedure and frees the record.
WNDPROC Release(HWND box) {
  State* s = StateOf(box);
  if (!s) return nullptr;
  Boxes().erase(box);
  WNDPROC old = s->oldProc;
  SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  if (s->measure) {
    if (s->originalFont) SelectObject(s->measure, s->originalFont);
    DeleteDC(s->measure);
  }
  delete s;
  return old;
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
  if (message == WM_NCDESTROY) Release(box);
  return CallWindowProcA(old, box, message, wParam, lParam);
}

}  // namespace

extern "C" LONG WINAPI RowPanAttach(HWND box) {
  if (!box || !IsWindow(box) || StateOf(box)) return 0;
  State* s = new State;
  Boxes()[box] = s;
  s->oldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc)));
  Remeasure(box, s);
  return 1;
}

extern "C" LONG WINAPI RowPanAddLine(HWND box, const char* line) {
  State* s = box ? StateOf(box) : nullptr;
  if (!s || !line) return 0;
  int width = TextWidth(s, line, lstrlenA(line));
  if (width > s->widest) {
    s->widest = width;
    Apply(box, s);
  }
  return 1;
}

extern "C" LONG WINAPI RowPanDetach(HWND box) { return box && Release(box) ? 1 : 0; }
