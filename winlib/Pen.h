/*
 * Owns a GDI pen built from a style, width and colour or from a LOGPEN record, deleting it on
 * destruction when creation succeeded; copying is disabled.
 */
#pragma once
#include <windows.h>

#include "GuiObject.h"

class Pen : public GuiObject {
public:
  Pen(int style, int width, COLORREF colour)
      : GuiObject(KindPen), handle(CreatePen(style, width, colour)) {}
  explicit Pen(const LOGPEN* record) : GuiObject(KindPen), handle(CreatePenIndirect(record)) {}
  ~Pen() override {
    if (handle) DeleteObject(handle);
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  HPEN GetHandle() const { return handle; }

private:
  HPEN handle;
};
