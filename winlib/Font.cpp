/*
 * Each constructor zeroes the LOGFONT record, sets its own fields, copies the face in and calls
 * Create. Each setter edits the record and calls Create again.
 */
#include "Font.h"

#include <cstring>

Font::Font(const char* face) : GuiObject(KindFont) {
  std::memset(&record, 0, sizeof record);
  SetFace(face);
  Create();
}

Font::Font(const char* face, int bold, int) : GuiObject(KindFont) {
  std::memset(&record, 0, sizeof record);
  // Only bold selects the weight; the third argument is not used.
  record.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  SetFace(face);
  Create();
}

Font::Font(const char* face, BYTE charSet) : GuiObject(KindFont) {
  std::memset(&record, 0, sizeof record);
  record.lfCharSet = charSet;
  SetFace(face);
  Create();
}

Font::Font() : GuiObject(KindFont) {
  std::memset(&record, 0, sizeof record);
  record.lfHeight = 9;
  record.lfCharSet = OEM_CHARSET;
  record.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  SetFace("FixedSys");
  Create();
}

Font::~Font() {
  if (handle) DeleteObject(handle);
}

void Font::SetFace(const char* face) {
  std::memset(faceName, 0, sizeof faceName);
  if (face) std::strncpy(faceName, face, sizeof faceName - 1);
  std::memcpy(record.lfFaceName, faceName, sizeof record.lfFaceName);
  // The terminator is forced so that a face name filling the field still ends in NUL.
  record.lfFaceName[sizeof record.lfFaceName - 1] = '\0';
}

void Font::Create() {
  HFONT old = handle;
  // The new font is made before the old one is deleted; if creation fails, the handle becomes null
  // and the old font is still deleted.
  handle = CreateFontIndirectA(&record);
  if (old) DeleteObject(old);
}

void Font::SetHeight(LONG height, Device*) {
  record.lfHeight = height;
  record.lfWidth = 0;
  Create();
}

void Font::SetPitch(int fixed) {
  record.lfPitchAndFamily = static_cast<BYTE>(0xF0 | (fixed ? FIXED_PITCH : VARIABLE_PITCH));
  Create();
}

void Font::SetAngle(LONG tenths) {
  // Both values are in tenths of a degree, so 900 turns the baseline and each character by 90
  // degrees.
  record.lfEscapement = tenths;
  record.lfOrientation = tenths;
  Create();
}
