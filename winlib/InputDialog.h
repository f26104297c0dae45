// One line of text to edit (dialog 5004: edit 202, OK 1, Cancel 2). The
// constructor runs the dialog; GetResult and GetText tell the answer.
#pragma once
#include <cstdint>

#include "ModalDialog.h"

class StringEdit;
class Window;

class InputDialog : public ModalDialog {
public:
  enum { kResource = 5004, kEditItem = 202, kBufferSize = 236, kMaxLength = 232 };
  // Where the field opens: the caret after the text (what is typed adds to
  // it), or the whole text selected (what is typed replaces it).
  enum class Opening { CaretAtEnd, TextSelected };
  InputDialog(int resourceId, Window* parent, const char* text, int32_t maxLength,
              Opening opening = Opening::CaretAtEnd);
  InputDialog(int resourceId, Dialog* parent, const char* text, int32_t maxLength);
  InputDialog(int resourceId, Dialog* parent, const char* text, int32_t maxLength, int32_t fixedFont);
  ~InputDialog() override;

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;
  int32_t GetResult() const { return result; }
  const char* GetText() const { return buffer; }
  void SetText(const char* text);  // bounded copy into the buffer

private:
  void Start(HWND parentHandle, const char* text, int32_t maxLength, int32_t fixedFont);

  char buffer[kBufferSize];
  int32_t result = 0;
  HWND parentWindow = nullptr;
  StringEdit* edit = nullptr;
  int32_t maxLength = 0;
  int32_t fixedFont = 0;
  Opening opening = Opening::CaretAtEnd;
};
