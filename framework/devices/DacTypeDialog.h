// The device types that Get DACs reads (dialog 8018): one yes/no row per
// type, bit i of the mask for row i (quadrupoles, sextupoles, solenoids,
// bends, Wien filters). The constructor runs the dialog.
#pragma once
#include <cstdint>

#include "ModalDialog.h"

class RadioButton;
class Window;

class DacTypeDialog : public ModalDialog {
public:
  static constexpr int32_t kRows = 5;

  DacTypeDialog(int resourceId, Window* parent, int32_t initialMask);
  ~DacTypeDialog() override;  // 0

  LRESULT OnInitDialog() override;                       // 3
  LRESULT OnCommand(int32_t id, int32_t code) override;  // 4

  // The chosen mask; 0 after Cancel.
  int32_t GetMask() const { return resultMask; }

private:
  int32_t ReadMask();

  int32_t initialMask;
  int32_t resultMask = 0;
  RadioButton* yes[kRows] = {};
  RadioButton* no[kRows] = {};
  HWND parentWindow;
};
