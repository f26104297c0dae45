/*
 * Creates a display-compatible memory context with a width x height bitmap selected into it, and
 * releases context, bitmap and display context in that order.
 */
#include "MemoryDevice.h"

MemoryDevice::MemoryDevice(int32_t width, int32_t height)
    : Device(KindMemoryDevice),
      displayDC(CreateDCA("DISPLAY", nullptr, nullptr, nullptr)),
      memoryDC(CreateCompatibleDC(displayDC)),
      bitmap(CreateCompatibleBitmap(displayDC, width, height)) {
  if (memoryDC && bitmap) SelectObject(memoryDC, bitmap);
  SetExtent(0, 0, width, height);
}

MemoryDevice::~MemoryDevice() {
  SelectFont(nullptr);
  SelectPen(nullptr);
  SelectBrush(nullptr);
  if (memoryDC) DeleteDC(memoryDC);
  if (bitmap) DeleteObject(bitmap);
  if (displayDC) DeleteDC(displayDC);
}
