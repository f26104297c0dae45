// The editor's Yes/No question (dialog 5001) for a choice that can lose
// another program's work: No has the focus and is the default button, so a
// plain Enter keeps what is there. The constructor runs the dialog.
#pragma once
#include <cstdint>

#include "ModalDialog.h"

class CautionQuestion : public ModalDialog {
public:
  enum { kResource = 5001, kTextItem = 201, kYes = 6, kNo = 7 };
  CautionQuestion(Dialog* parent, const char* text);

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;
  // 1 for Yes; 0 for No and every other way out.
  int32_t GetResult() const { return result; }

private:
  const char* text;
  int32_t result = 0;
  HWND parentWindow;
};
