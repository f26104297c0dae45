// The window that shows the legal disclaimer (a bitmap) with an OK button,
// opened at the end of the About sequence.
#pragma once
#include <windows.h>

#include "Window.h"

class PushButton;

class DisclaimerWindow : public Window {
public:
  enum { kOkButton = 123 };
  DisclaimerWindow(int showCommand, const char* title, const char* bitmapName, int x, int y, int width,
                   int height);
  ~DisclaimerWindow() override;

  LRESULT OnPaint(PAINTSTRUCT* paint) override;           // 2
  LRESULT OnDestroy() override;                           // 3
  LRESULT OnClose() override;                             // 4
  LRESULT OnCommand(int32_t id) override;                 // 6
  LRESULT OnEraseBkgnd() override;                        // 8
  LRESULT OnSize(int32_t width, int32_t height) override;  // 20

  static LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);

private:
  void CreateOkButton(int width, int height);

  HINSTANCE instance;
  HBRUSH backgroundBrush = nullptr;
  const char* bitmapName;  // a fixed text of the caller
  HWND buttonHandle = nullptr;
};

// Opens the disclaimer window "Legal Disclaimer" with "myLegalMess",
// 342 x 250 at (x, y). One at a time: a window still open from an earlier
// About is replaced.
void OpenDisclaimerWindow(int x, int y);
