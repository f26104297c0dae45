// A dialog that runs to its end inside Run: when the derived constructor
// returns, the dialog has ended and its results are in the object.
#pragma once
#include "Dialog.h"

class Window;

class ModalDialog : public Dialog {
public:
  ModalDialog(int resourceId, Window* parent);
  ModalDialog(int resourceId, Dialog* parent);
  ~ModalDialog() override;

  void Run() override;    // DialogBoxParam; returns when the dialog has ended
  void Close() override;  // EndDialog, the first time only
};
