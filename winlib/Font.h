// A font, always re-created from its LOGFONT record after a change.
#pragma once
#include <windows.h>

#include "GuiObject.h"

class Device;

class Font : public GuiObject {
public:
  explicit Font(const char* face);
  Font(const char* face, int bold, int unused);
  Font(const char* face, BYTE charSet);
  Font();  // 9-point OEM FixedSys
  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  void SetHeight(LONG height, Device* device);
  void SetPitch(int fixed);
  void SetAngle(LONG tenths);
  HFONT GetHandle() const { return handle; }
  const LOGFONTA& Record() const { return record; }

private:
  void SetFace(const char* face);
  void Create();

  LOGFONTA record;
  HFONT handle = nullptr;
  char faceName[32];
};
