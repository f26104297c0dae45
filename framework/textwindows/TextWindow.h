// What the console and listing windows share: a top-level window filled by
// one child control (an edit control, a list box) in a fixed-pitch font,
// with to File, to Printer, to Clipboard, Home and End appended to its
// system menu and as Ctrl keys typed into the control. The control is
// subclassed so that those keys reach the window rather than the control.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "Window.h"

class Brush;
class Font;

class TextWindow : public Window {
public:
  // The system-menu ids of the five actions, in menu order.
  struct ActionIds {
    int32_t toFile, toPrinter, toClipboard, home, end;
  };

  ~TextWindow() override;
  TextWindow(const TextWindow&) = delete;
  TextWindow& operator=(const TextWindow&) = delete;

  LRESULT OnPaint(PAINTSTRUCT* paint) override;           // 2
  // The control's key messages, from ControlProc: 0 swallows, 1 passes on.
  LRESULT OnKeyDown(int32_t key) override;                // 9
  LRESULT OnKeyUp(int32_t key) override;                  // 10
  LRESULT OnChar(int32_t code) override;                  // 11
  LRESULT OnSysCommand(int32_t command) override;         // 18
  LRESULT OnCtlColor(HDC dc, HWND control) override;      // 22

  virtual void CopyToClipboard() = 0;
  virtual void SaveToFile() = 0;
  virtual void Print() = 0;
  virtual void GoHome() = 0;
  virtual void GoEnd() = 0;

  // What the control's subclass procedure does: routes its key messages to
  // the handlers above and the rest to the control's previous procedure (a
  // message that comes after the window let go of it, to its class's).
  static LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC GetOldControlProc() const { return oldControlProc; }

protected:
  TextWindow(int showCommand, const char* title, int x, int y, int width, int height, HWND owner,
             const ActionIds& ids);

  // The control; none once the window let go of it.
  virtual HWND ControlHwnd() const = 0;
  virtual int32_t LineCount() const = 0;
  virtual std::string LineText(int32_t line) const = 0;
  // The user closes (Ctrl+Y, the menu's Close): the object may be gone after.
  virtual void CloseByUser() = 0;
  // The system menu's Close (also Alt+F4 and the close box).
  virtual LRESULT OnCloseCommand() = 0;
  // Gives the control back the input after an action.
  virtual void Refocus() = 0;
  // Around each action of the menu and the Ctrl keys: their dialogs pump
  // messages, and a close that comes meanwhile must not free a window that
  // frees itself under the action. After EndOfAction the object may be gone.
  virtual void HoldForAction() {}
  virtual void EndOfAction() {}
  // Runs one action between the two.
  void Act(void (TextWindow::*action)());
  // Puts the text on the clipboard as CF_TEXT, followed by `slack` zero
  // bytes; false (nothing changed) when the clipboard could not be opened
  // or took nothing, as when another program holds it open.
  bool PutTextOnClipboard(const std::string& text, size_t slack);

  // A separator, file, printer and clipboard, a separator, home and end.
  void AppendActionItems(const std::string texts[5]);
  // The window colour, or the given colour where the window colour is white.
  void MakeBackground(COLORREF onWhite);
  void SubclassControl(WNDPROC subclassProc);
  void RestoreControlProc();
  // Deletes the font and the brush (after the control, which uses them).
  void ReleaseDrawingTools();
  // Places the control one pixel past the client area on every side, so
  // that its border does not show, and gives it the focus.
  void FillClient(int32_t width, int32_t height);
  // The name chosen in the save dialog, empty when cancelled; the current
  // folder is kept, since the framework's files named without a folder must
  // stay where they are.
  std::string ChooseSaveFile(const char* filter, const char* extension);
  // Prints the lines in the console page layout.
  void PrintLines(const std::string& face, const std::string& document);

  Font* font = nullptr;
  Brush* background = nullptr;
  COLORREF backgroundColour = 0;  // the brush's colour, for the text background

private:
  ActionIds ids;
  WNDPROC oldControlProc = nullptr;
};
