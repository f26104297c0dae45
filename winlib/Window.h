// One object per Windows window of the class "My Window"; its messages
// arrive as the virtual handlers below, in their fixed slot order.
#pragma once
#include <windows.h>

#include "Device.h"

// Registers "My Window": 0 on success, 1 on failure.
int32_t RegisterWindowClass(int iconId, const char* menuName);
// Named a friend of Window below, so it can reach the private Default and the protected fields
// that hold the current message.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

int32_t ScreenWidth();
int32_t ScreenHeight();

// Overrides Device's GetHDC. The protected fields are left open to subclasses, which read hwnd
// directly, as the demo windows do when they call DestroyWindow or PostMessageA.
class Window : public Device {
public:
  Window(int showCommand, const char* title, int x, int y, int width, int height,
         HMENU menu, HWND parent, DWORD style);
  // Virtual through Device, so a subclass such as a demo window can be deleted through a base
  // pointer.
  ~Window() override;

  HDC GetHDC() override;                                 // 1
  virtual LRESULT OnPaint(PAINTSTRUCT* paint);           // 2
  virtual LRESULT OnDestroy();                           // 3
  virtual LRESULT OnClose();                             // 4
  virtual LRESULT OnSetCursor();                         // 5
  virtual LRESULT OnCommand(int32_t id);                 // 6
  virtual LRESULT OnUser(WPARAM wParam, LPARAM lParam);  // 7
  virtual LRESULT OnEraseBkgnd();                        // 8
  virtual LRESULT OnKeyDown(int32_t key);                // 9
  virtual LRESULT OnKeyUp(int32_t key);                  // 10
  virtual LRESULT OnChar(int32_t code);                  // 11
  virtual LRESULT OnRButtonDown(POINT* point);           // 12
  virtual LRESULT OnLButtonDown(POINT* point);           // 13
  virtual LRESULT OnRButtonUp(POINT* point);             // 14
  virtual LRESULT OnLButtonUp(POINT* point);             // 15
  virtual LRESULT OnLButtonDblClk(POINT* point);         // 16
  virtual LRESULT OnMouseMove(POINT* point, WPARAM keys);  // 17
  virtual LRESULT OnSysCommand(int32_t command);         // 18
  virtual LRESULT OnNotify(NMHDR* header);               // 19
  virtual LRESULT OnSize(int32_t width, int32_t height);  // 20
  virtual LRESULT OnTimer(WPARAM id);                    // 21
  virtual LRESULT OnCtlColor(HDC dc, HWND control);      // 22
  virtual LRESULT OnVScroll(int32_t code, int32_t position);  // 23
  virtual LRESULT OnHScroll(int32_t code, int32_t position);  // 24

  // Takes the raw message triple that reaches a window procedure.
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void Attach(HWND hwnd);
  static Window* FromHandle(HWND hwnd);
  HWND GetHwnd() const { return hwnd; }
  // Unlike the private Default, takes no message number, so it works only with what Window
  // recorded for the message being handled.
  LRESULT DefaultProcessing();

  BOOL Show(int showCommand);
  BOOL Update();
  BOOL Invalidate();
  BOOL InvalidateNoErase();
  BOOL Enable();
  BOOL Disable();

protected:
  HDC paintDC = nullptr;
  // lastWParam, lastLParam and lastMessage hold the parameters of the message being handled.
  // Default forwards lastWParam and lastLParam, so they must still describe the current message
  // when it is called.
  WPARAM lastWParam = 0;
  LPARAM lastLParam = 0;
  UINT lastMessage = 0;
  // GetHwnd returns this as is, so it stays null until a handle is stored.
  HWND hwnd = nullptr;

private:
  friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  // Pairs the given message number with the stored parameters. Called from a handler, it passes
  // that message on to DefWindowProc unchanged.
  LRESULT Default(UINT message) { return DefWindowProc(hwnd, message, lastWParam, lastLParam); }
};
