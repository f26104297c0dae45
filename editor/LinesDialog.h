// Free text of one or more lines in a multi-line edit field (Ctrl+Enter
// starts a new line). The constructor runs the dialog; GetResult and
// GetText tell the answer.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "ModalDialog.h"

class StringEdit;

class LinesDialog : public ModalDialog {
public:
  enum : int32_t { kMaxText = 1000 };
  LinesDialog(int resourceId, Dialog* owner, const char* text, int32_t limit, int32_t fixedFont);
  ~LinesDialog() override;

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;
  int32_t GetResult() const { return result; }
  const char* GetText() const { return text.c_str(); }
  void SetText(const char* text);  // at most kMaxText characters
  // The field took less than what was typed or pasted into it (its limit
  // refused the rest), or held more than the limit at OK: the text is cut.
  bool WasCut() const { return cut; }

private:
  std::string text;
  int32_t result = 0;
  StringEdit* edit = nullptr;
  HWND ownerHandle = nullptr;
  int32_t limit = kMaxText;
  int32_t fixedFont = 0;
  bool cut = false;
};
