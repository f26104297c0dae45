// A dialog that exists from Run on, next to the program's other windows.
// While it is active, the message loop gives it every message first.
#pragma once
#include "Dialog.h"

class Window;

class ModelessDialog : public Dialog {
public:
  ModelessDialog(int resourceId, Window* parent);
  ModelessDialog(int resourceId, Dialog* parent);
  ModelessDialog(int resourceId, HWND parent);
  // Closes a dialog still open, so its window never points at a freed object.
  ~ModelessDialog() override;

  void Run() override;    // CreateDialogParam; returns with the dialog existing
  void Close() override;  // DestroyWindow, the first time only
  LRESULT OnActivate(WPARAM state, HWND dialog) override;
};
