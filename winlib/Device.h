// A drawing surface: window, metafile, memory bitmap or printer page. The
// same drawing code runs on each; every operation fetches the device context
// at the moment of the call.
#pragma once
#include <windows.h>

#include "GuiObject.h"

class Font;
class Pen;
class Brush;

class Drawable : public GuiObject {
public:
  explicit Drawable(int32_t kind) : GuiObject(kind) {}
  virtual HDC GetHDC() = 0;
};

class Device : public Drawable {
public:
  explicit Device(int32_t kind);
  ~Device() override;

  void SetExtent(int32_t left, int32_t top, int32_t right, int32_t bottom);
  RECT* GetExtent(RECT* rect) const;
  int32_t Width() const { return extentRight - extentLeft; }
  int32_t Height() const { return extentBottom - extentTop; }

  // Each returns the previously current object of its kind. Selecting null
  // gives the context back the handle that the first selection replaced.
  Font* SelectFont(Font* font);
  Pen* SelectPen(Pen* pen);
  Brush* SelectBrush(Brush* brush);

  BOOL MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  BOOL TextOut(int x, int y, const char* text);
  COLORREF SetTextColor(COLORREF colour);
  COLORREF SetBkColor(COLORREF colour);
  int SetBkMode(int mode);
  UINT SetTextAlign(UINT flags);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Polygon(const POINT* points, int count);
  BOOL Polyline(const POINT* points, int count);
  int AverageCharWidth(int unused = 0);
  int CharHeight(int unused = 0);
  BOOL CopyFrom(int x, int y, int width, int height, int sourceX, int sourceY, HDC source);
  BOOL StretchFrom(int x, int y, int width, int height, int sourceX, int sourceY,
                   int sourceWidth, int sourceHeight, HDC source);

  int32_t extentLeft = 0, extentTop = 0, extentRight = 0, extentBottom = 0;

protected:
  HGDIOBJ savedFont = nullptr;
  HGDIOBJ savedPen = nullptr;
  HGDIOBJ savedBrush = nullptr;
  Font* currentFont = nullptr;
  Pen* currentPen = nullptr;
  Brush* currentBrush = nullptr;

private:
  template <class T>
  T* Select(T* object, T*& current, HGDIOBJ& saved);
};
