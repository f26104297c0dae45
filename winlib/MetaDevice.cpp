/*
 * Records drawing into a metafile device context, on disk or in memory; Close ends recording and
 * hands the metafile out, and CopyToClipboard wraps such a metafile in a METAFILEPICT block and
 * passes both to the clipboard.
 */
#include "MetaDevice.h"

namespace {
// Scales the picture extent: width 20 becomes xExt 1000.
constexpr LONG kPictureScale = 50;
}

MetaDevice::MetaDevice(const char* fileName, int32_t width, int32_t height)
    : Device(KindMetaDevice), metaDC(CreateMetaFileA(fileName)) {
  SetExtent(0, 0, width, height);
}

MetaDevice::~MetaDevice() {
  if (metaDC) {
    SelectFont(nullptr);
    SelectPen(nullptr);
    SelectBrush(nullptr);
    // Close nulls metaDC, so the metafile is deleted only once.
    HMETAFILE left = Close();
    if (left) DeleteMetaFile(left);
  }
}

void MetaDevice::SetWindow(int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  // MM_ANISOTROPIC lets the window extent scale x and y independently.
  SetMapMode(metaDC, MM_ANISOTROPIC);
  SetWindowExtEx(metaDC, x2 - x1, y2 - y1, nullptr);
  SetWindowOrgEx(metaDC, x1, y1, nullptr);
}

HMETAFILE MetaDevice::Close() {
  if (!metaDC) return nullptr;
  HMETAFILE metafile = CloseMetaFile(metaDC);
  metaDC = nullptr;
  return metafile;
}

int32_t MetaDevice::CopyToClipboard(HWND owner, HMETAFILE metafile, int32_t width,
                                    int32_t height) {
  if (!metafile) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  if (!block) {
    DeleteMetaFile(metafile);
    return 0;
  }
  auto picture = static_cast<METAFILEPICT*>(GlobalLock(block));
  if (!picture) {
    GlobalFree(block);
    DeleteMetaFile(metafile);
    return 0;
  }
  picture->mm = MM_ANISOTROPIC;
  picture->xExt = width * kPictureScale;
  picture->yExt = height * kPictureScale;
  picture->hMF = metafile;
  GlobalUnlock(block);

  // taken is set only when SetClipboardData accepted the block; a failed EmptyClipboard also
  // counts as not taken.
  bool taken = false;
  if (OpenClipboard(owner)) {
    if (EmptyClipboard() && SetClipboardData(CF_METAFILEPICT, block)) taken = true;
    CloseClipboard();
  }
  if (!taken) {
    // Still ours: the clipboard owns block and metafile only once it took them.
    GlobalFree(block);
    DeleteMetaFile(metafile);
    return 0;
  }
  MessageBeep(0);
  return 1;
}
