// A bitmap compatible with the display as a drawing surface, so a picture
// can be drawn off screen and copied to a window or read back pixel by pixel.
#pragma once
#include <windows.h>

#include "Device.h"

class MemoryDevice : public Device {
public:
  // A width x height bitmap selected into a memory context compatible with
  // the display; the extent is (0, 0, width, height) as on the other
  // off-screen surfaces, so drawing code that scales to it works here too.
  MemoryDevice(int32_t width, int32_t height);
  ~MemoryDevice() override;
  MemoryDevice(const MemoryDevice&) = delete;
  MemoryDevice& operator=(const MemoryDevice&) = delete;

  HDC GetHDC() override { return memoryDC; }

private:
  HDC displayDC;
  HDC memoryDC;
  HBITMAP bitmap;
};
