/*
 * Owns one solid GDI brush of the given colour, deleting it once because copying is disabled.
 */
#pragma once
#include <windows.h>

#include "GuiObject.h"

class Brush : public GuiObject {
public:
  explicit Brush(COLORREF colour) : GuiObject(KindBrush), handle(CreateSolidBrush(colour)) {}
  ~Brush() override {
    if (handle) DeleteObject(handle);
  }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  HBRUSH GetHandle() const { return handle; }

private:
  HBRUSH handle;
};
