// One object per dialog box made from a dialog resource. Its messages arrive
// as the virtual handlers below, in their fixed slot order; every dialog of
// the programs shares one look (button-face colours, the dotted background,
// etched panels over the placeholder items 1000, 1001, ..., owner-drawn
// buttons painted by PICTKEY32). ModalDialog and ModelessDialog say how it
// runs; a derived constructor calls Run as its last step.
#pragma once
#include <windows.h>

#include <cstdint>

#include "GuiObject.h"

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A pattern brush of the 8x8 bitmap "MyBackInv" over the colour: the colour
// with a white dot at every second pixel of every second row. Null when the
// bitmap is missing.
HBRUSH MakeBackgroundBrush(HDC dc, HINSTANCE instance, COLORREF colour);

class Dialog : public GuiObject {
public:
  // Item ids of the placeholders that mark panels and separator lines.
  enum { kFirstPanelItem = 1000 };
  // The knob control's notification to its dialog.
  enum { kKnobMessage = WM_USER + 0x0A, kUser4B1 = WM_USER + 0xB1 };

  Dialog(int resourceId, HWND parent);
  ~Dialog() override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  virtual void Run();                                                   // 1
  virtual void Close();                                                 // 2
  virtual LRESULT OnInitDialog();                                       // 3
  virtual LRESULT OnCommand(int32_t id, int32_t code);                  // 4
  virtual LRESULT OnCtlColor(HDC dc);                                   // 5
  virtual LRESULT OnCtlColorDlg(HDC dc);                                // 6
  virtual LRESULT OnCtlColorStatic(HDC dc, HWND control);               // 7
  virtual LRESULT OnDrawButton(DRAWITEMSTRUCT* item);                   // 8
  virtual LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);             // 9
  virtual LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);          // 10
  virtual LRESULT Paint(HWND dialog, PAINTSTRUCT* paint);               // 11
  virtual LRESULT OnSysCommand(int32_t command);                        // 12
  virtual LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);          // 13
  virtual LRESULT OnRButtonDown(POINT* point);                          // 14
  virtual LRESULT OnLButtonDown(POINT* point);                          // 15
  virtual LRESULT OnNotify(NMHDR* header);                              // 16
  virtual LRESULT OnSize(WPARAM wParam, LPARAM lParam);                 // 17
  virtual LRESULT OnUser4B1(WPARAM wParam, LPARAM lParam);              // 18
  virtual LRESULT OnTimer(WPARAM id);                                   // 19
  virtual LRESULT OnActivate(WPARAM state, HWND dialog);                // 20
  virtual LRESULT OnScroll(HWND bar, int32_t code, int32_t position);   // 21
  virtual LRESULT OnKnob(HWND knob, int32_t code, int32_t position);    // 22
  virtual void GetScrollSteps(int32_t id, int32_t* lineStep, int32_t* pageStep);  // 23

  LRESULT Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleClose();
  LRESULT HandleNcDestroy();
  void Attach(HWND dialog);
  HWND GetHwnd() const { return hwnd; }
  void SetIcon(HICON icon) { this->icon = icon; }
  int32_t IsClosed() const { return closed; }
  int GetResourceId() const { return resourceId; }
  HBRUSH GetFaceBrush() const { return faceBrush; }
  HBRUSH GetPatternBrush() const { return patternBrush; }

  // The object in a dialog window's user data (null when none).
  static Dialog* FromHandle(HWND dialog);
  // The dialog that received the last message.
  static Dialog* Dispatched();
  // Live dialog objects of the program.
  static int32_t LiveCount();

protected:
  void SetColours(HDC dc);

  HBRUSH faceBrush = nullptr;
  HBRUSH patternBrush = nullptr;
  HICON icon = nullptr;
  WORD resourceId = 0;
  HWND parent = nullptr;
  int32_t closed = 0;
  HWND hwnd = nullptr;
};
