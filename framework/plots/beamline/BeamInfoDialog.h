// The beam parameters at the element of an element dialog, in a list beside
// that dialog; it stays open until its Close item or until the element
// dialog ends.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ModelessDialog.h"

class EnvelopeDataSet;
class ListBox;

class BeamInfoDialog : public ModelessDialog {
public:
  enum { kResource = 8012, kListItem = 7511, kCloseItem = 106, kLineCount = 23 };

  // Creates the dialog beside the element dialog's rectangle.
  BeamInfoDialog(int resourceId, Dialog* elementDialog, int32_t left, int32_t top, int32_t width, int32_t height,
                 EnvelopeDataSet* dataSet);
  ~BeamInfoDialog() override;

  LRESULT OnInitDialog() override;
  LRESULT OnSysCommand(int32_t command) override;
  void Close() override;

  // 1 while the dialog is shown; its owner deletes a closed one.
  int32_t IsOpen() const { return open; }

  // Where a dialog of size w x h goes beside the rectangle (L, T, EW, EH)
  // on a screen of the given size: left of it, else right of it, else below
  // or above it.
  static POINT Place(int32_t w, int32_t h, int32_t left, int32_t top, int32_t width, int32_t height,
                     int32_t screenWidth, int32_t screenHeight);

private:
  void FillList();

  ListBox* list = nullptr;
  int32_t left, top, width, height;
  EnvelopeDataSet* dataSet;
  int32_t open = 0;
};
