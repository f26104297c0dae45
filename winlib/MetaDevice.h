// A Windows metafile as a drawing surface: drawing code records into it, and
// the closed metafile goes to the clipboard as a picture.
#pragma once
#include <windows.h>

#include "Device.h"

class MetaDevice : public Device {
public:
  // A disk metafile of that name, or a memory metafile for null; the extent
  // is (0, 0, width, height).
  MetaDevice(const char* fileName, int32_t width, int32_t height);
  // A metafile never closed is closed and deleted here: no caller holds it.
  ~MetaDevice() override;
  MetaDevice(const MetaDevice&) = delete;
  MetaDevice& operator=(const MetaDevice&) = delete;

  HDC GetHDC() override { return metaDC; }

  // Lets drawing code use its own range: window origin (x1, y1), extent
  // (x2 - x1, y2 - y1), so x2 < x1 mirrors the picture.
  void SetWindow(int32_t x1, int32_t x2, int32_t y1, int32_t y2);

  // Ends recording; the caller owns the returned metafile (null once closed).
  HMETAFILE Close();

  // Puts the metafile on the clipboard as a picture of width*50 x height*50
  // (MM_ANISOTROPIC) and beeps. Returns 1 when the clipboard has taken it;
  // otherwise 0, with the metafile and the picture block freed and no beep.
  static int32_t CopyToClipboard(HWND owner, HMETAFILE metafile, int32_t width, int32_t height);

private:
  HDC metaDC;
};
