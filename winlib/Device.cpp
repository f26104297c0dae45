/*
 * Implements the drawing-surface calls as thin GDI wrappers, each fetching the context through the
 * subclass's GetHDC at the moment of the call. The extent fields only record a rectangle for
 * Width, Height and GetExtent; no drawing call reads them. Font, pen and brush selection share one
 * template that remembers the handle displaced by the first selection, so that selecting null puts
 * the context's original object back.
 */
#include "Device.h"

#include <cstring>

#include "Brush.h"
#include "Font.h"
#include "Pen.h"

Device::Device(int32_t kind) : Drawable(kind) {}

Device::~Device() {}

void Device::SetExtent(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  extentLeft = left;
  extentTop = top;
  extentRight = right;
  extentBottom = bottom;
}

// rect is dereferenced without a check, then returned so the call can be used inline.
RECT* Device::GetExtent(RECT* rect) const {
  rect->left = extentLeft;
  rect->top = extentTop;
  rect->right = extentRight;
  rect->bottom = extentBottom;
  return rect;
}

template <class T>
T* Device::Select(T* object, T*& current, HGDIOBJ& saved) {
  T* previous = current;
  // current is updated even for null, so the next selection of this kind returns null.
  current = object;
  if (!object) {
    // Selecting null with nothing saved only clears current.
    if (saved) {
      SelectObject(GetHDC(), saved);
      saved = nullptr;
    }
  } else {
    HGDIOBJ replaced = SelectObject(GetHDC(), object->GetHandle());
    // saved is filled only while empty: after selecting A and then B, it still holds the context's
    // original object, not A.
    if (!saved) saved = replaced;
  }
  return previous;
}

Font* Device::SelectFont(Font* font) { return Select(font, currentFont, savedFont); }
Pen* Device::SelectPen(Pen* pen) { return Select(pen, currentPen, savedPen); }
Brush* Device::SelectBrush(Brush* brush) { return Select(brush, currentBrush, savedBrush); }

BOOL Device::MoveTo(int x, int y) { return MoveToEx(GetHDC(), x, y, nullptr); }
BOOL Device::LineTo(int x, int y) { return ::LineTo(GetHDC(), x, y); }
BOOL Device::TextOut(int x, int y, const char* text) {
  // A null text passes a count of zero.
  return ::TextOutA(GetHDC(), x, y, text, text ? static_cast<int>(std::strlen(text)) : 0);
}
COLORREF Device::SetTextColor(COLORREF colour) { return ::SetTextColor(GetHDC(), colour); }
COLORREF Device::SetBkColor(COLORREF colour) { return ::SetBkColor(GetHDC(), colour); }
int Device::SetBkMode(int mode) { return ::SetBkMode(GetHDC(), mode); }
UINT Device::SetTextAlign(UINT flags) { return ::SetTextAlign(GetHDC(), flags); }
BOOL Device::Rectangle(int l, int t, int r, int b) { return ::Rectangle(GetHDC(), l, t, r, b); }
BOOL Device::Ellipse(int l, int t, int r, int b) { return ::Ellipse(GetHDC(), l, t, r, b); }
BOOL Device::Polygon(const POINT* points, int count) { return ::Polygon(GetHDC(), points, count); }
BOOL Device::Polyline(const POINT* points, int count) { return ::Polyline(GetHDC(), points, count); }

// The argument is ignored; the width comes from the font currently selected in the context.
int Device::AverageCharWidth(int) {
  TEXTMETRICA tm{};
  GetTextMetricsA(GetHDC(), &tm);
  return tm.tmAveCharWidth;
}

int Device::CharHeight(int) {
  TEXTMETRICA tm{};
  GetTextMetricsA(GetHDC(), &tm);
  return tm.tmHeight;
}

BOOL Device::CopyFrom(int x, int y, int w, int h, int sx, int sy, HDC source) {
  // SRCCOPY copies the source pixels unchanged; StretchFrom does the same but scales sw by sh
  // source pixels onto w by h.
  return BitBlt(GetHDC(), x, y, w, h, source, sx, sy, SRCCOPY);
}

BOOL Device::StretchFrom(int x, int y, int w, int h, int sx, int sy, int sw, int sh, HDC source) {
  return StretchBlt(GetHDC(), x, y, w, h, source, sx, sy, sw, sh, SRCCOPY);
}
