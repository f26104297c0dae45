// The text console that commands write into and that takes one-key answers:
// a text window (save, print, copy, home and end in its system menu and as
// Ctrl keys) filled by a multi-line edit control in the fixed-pitch system
// font.
//
// One class for both graphical programs. The editor's build (compiled with
// KV_CONSOLE_EDITOR=1) differs in its system-menu ids and texts, its
// background on a white system colour, the edit control's placement, the
// print document name, and it has no Clear, DisableClose or WaitForAnswer.
//
// A user close (system menu, close box, Ctrl+Y, a WM_CLOSE) releases the
// contents and destroys the window but leaves the object to its holder,
// which asks IsDestroyed where it must and always deletes it. A greyed Close
// refuses every road but Ctrl+Y.
#pragma once
#include <windows.h>

#include <cstdint>

#include "TextWindow.h"

#ifndef KV_CONSOLE_EDITOR
#define KV_CONSOLE_EDITOR 0
#endif

class MemoryBuffer;
class StringEdit;

class ConsoleWindow : public TextWindow {
public:
  // System-menu command ids of this build, in menu order.
#if KV_CONSOLE_EDITOR
  enum : int32_t { kToFile = 5001, kToPrinter = 5002, kToClipboard = 5003, kHome = 5004, kEnd = 5005 };
#else
  enum : int32_t { kToFile = 105, kToPrinter = 108, kToClipboard = 104, kHome = 7062, kEnd = 7063 };
#endif

  // Creates, shows and paints the window, then serves pending messages.
  // The framework passes no owner; the editor its frame or main dialog.
  // A first line goes in as AppendLine puts it, before the text shows:
  // each change of a shown text redraws the control's scroll bars, which
  // costs some 20 ms under Wine. A text that never scrolls (the in-process
  // run's "running" window, which stands only while the run blocks the
  // user interface) goes without scroll bars, whose showing and first
  // paint are most of such a window's making under Wine.
  enum class Bars { Both, None };
  ConsoleWindow(int showCommand, const char* title, int x, int y, int width, int height,
                HWND owner = nullptr, const char* firstLine = nullptr, Bars bars = Bars::Both);
  ~ConsoleWindow() override;
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  LRESULT OnDestroy() override;                           // 3
  LRESULT OnClose() override;                             // 4: the user's close
  LRESULT OnSize(int32_t width, int32_t height) override;  // 20
  // While the console waits for an answer, a key that writes no character
  // (Escape, Enter, Backspace) is the answer itself; while typing is held,
  // nothing typed reaches the text.
  LRESULT OnKeyDown(int32_t key) override;                // 9
  LRESULT OnChar(int32_t code) override;                  // 11

  // Inserts the text and CR LF at the caret, replacing the selection.
  void AppendLine(const char* text);
  // A message as lines that fit the window's width (broken at blanks, later
  // lines indented), so its end is not out of sight past the right edge.
  void AppendWrapped(const char* text);
  // Characters of the edit control's font that fit its width; 0 when unknown.
  int32_t VisibleColumns() const;
  // The buffer's text replaces the whole text; when the control refuses it
  // whole, what it takes ends at a line boundary.
  void SetTextFromBuffer(MemoryBuffer* buffer);
  // The file's text replaces the whole text, or a one-line notice does.
  void LoadFile(const char* path);
  void GoHome() override;
  void GoEnd() override;  // start of the last line
  void Focus();
#if !KV_CONSOLE_EDITOR
  void Clear();
  void DisableClose();  // greys Close; Ctrl+Y still closes
  // Waits, pumping messages, until the last line holds a character and
  // returns that character as typed, or until a key that writes none is
  // typed into the console (Escape 27, Enter 13, Backspace 8, returned as
  // such and not written); 0 when the console was closed (or the program
  // is quitting) before one came.
  char WaitForAnswer();
  // While a command writes what it is doing and serves messages meanwhile
  // (a device exchange), a key typed into the console would land in the
  // middle of its lines: held, typing changes nothing of the text.
  void HoldTyping(bool held) { typingHeld = held; }
#endif
  int32_t IsDestroyed() const { return released; }

  void CopyToClipboard() override;
  void Print() override;
  void SaveToFile() override;

  static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc(hwnd, message, wParam, lParam);
  }
  WNDPROC GetOldEditProc() const { return GetOldControlProc(); }
  HWND GetEditHwnd() const;
  // Consoles whose edit control is alive (program-wide).
  static int32_t LiveCount();

protected:
  HWND ControlHwnd() const override { return GetEditHwnd(); }
  int32_t LineCount() const override;
  std::string LineText(int32_t line) const override;
  void CloseByUser() override;
  LRESULT OnCloseCommand() override;
  void Refocus() override;

private:
  bool CloseGreyed() const;
  // Lets go of the edit control, the font and the brush (once).
  void Release();

  int32_t closeRequest = 0;
  int32_t released = 0;
  bool waiting = false;   // WaitForAnswer runs
  char keyAnswer = 0;     // a key that writes no character, typed while waiting
  bool typingHeld = false;
  StringEdit* edit = nullptr;
#if !KV_CONSOLE_EDITOR
  HMENU systemMenu = nullptr;
#endif
};
