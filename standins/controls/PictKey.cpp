// Paints owner-drawn dialog buttons.
#include <windows.h>

#include "pictkey32.h"

extern "C" LONG WINAPI DrawBitmap(HBRUSH background, const DRAWITEMSTRUCT* item) {
  if (!item || item->CtlType != ODT_BUTTON) return 0;
  HDC dc = item->hDC;
  RECT rc = item->rcItem;
  bool pushed = (item->itemState & ODS_SELECTED) != 0;
  bool disabled = (item->itemState & ODS_DISABLED) != 0;
  bool focused = (item->itemState & ODS_FOCUS) != 0;
  // The button Enter presses: the focused one, or the dialog's default.
  bool framed = focused || (item->itemState & ODS_DEFAULT) != 0;

  // A one-pixel margin in the dialog's pattern, then the face.
  if (background) FillRect(dc, &rc, background);
  RECT face = rc;
  InflateRect(&face, -1, -1);
  FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = face;
  if (framed) {
    // The black frame of the button that Enter presses.
    FrameRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&edge, -1, -1);
  }
  DrawEdge(dc, &edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

  char text[256];
  int n = item->hwndItem ? GetWindowTextA(item->hwndItem, text, sizeof text) : 0;
  HFONT font = item->hwndItem ? reinterpret_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0)) : nullptr;
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT textRect = face;
  if (pushed) OffsetRect(&textRect, 1, 1);
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  COLORREF oldInk;
  if (disabled) {
    // Etched grey text, as Windows greys a disabled button.
    OffsetRect(&textRect, 1, 1);
    oldInk = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, text, n, &textRect, format);
    OffsetRect(&textRect, -1, -1);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    oldInk = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawTextA(dc, text, n, &textRect, format);
  SetTextColor(dc, oldInk);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  if (focused) {
    RECT focus = face;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
  return 1;
}
