// A text and one or two buttons (information, a Yes/No question, an About
// box). The constructor runs the dialog; GetResult tells the answer.
#pragma once
#include <cstdint>

#include "ModalDialog.h"

class Window;

// A text taller than its field grows the field, the panel round it and the
// box, and moves what lies below down, so that no line of it is cut off
// (as far as the screen allows). For every dialog that shows a message in
// a field sized for a short one.
void FitMessageText(HWND dialog, HWND item);

class MessageDialog : public ModalDialog {
public:
  enum { kQuestion = 5001, kAbout = 5002, kInformation = 5003, kTextItem = 201 };
  // The text (not copied; null keeps the template's) goes into item 201.
  MessageDialog(int resourceId, Window* parent, const char* text);
  MessageDialog(int resourceId, Dialog* parent, const char* text);

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;
  // 1 for OK or Yes; 0 for Cancel, No, the close box or a second button 997.
  int32_t GetResult() const { return result; }

private:
  const char* text;
  int32_t result = 0;
  HWND parentWindow;
};
