// An edit control: an item of a dialog (one line), or a created multi-line
// child window that the console windows write into.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "ControlBinding.h"
#include "GuiObject.h"

class Dialog;
class Font;
class Window;

class StringEdit : public GuiObject {
public:
  enum : DWORD { kChildStyle = 0x50B010C4 };  // child, visible, border, both bars, multi-line
  StringEdit(int32_t id, Dialog* dialog);
  // style: kChildStyle, or without WS_VISIBLE for a control that is set up
  // before it is shown.
  StringEdit(int32_t id, Window* parent, int x, int y, int width, int height, const char* text,
             DWORD style = kChildStyle);
  ~StringEdit() override;  // destroys a created child window
  StringEdit(const StringEdit&) = delete;
  StringEdit& operator=(const StringEdit&) = delete;

  // Bound: replaces the item's text. Child: inserts at the caret, replacing
  // the selection (not undoable).
  BOOL SetText(const char* text);
  UINT GetText(char* buffer, int size);
  HWND SetFocus();
  HWND GetHwnd() const;
  void LimitText(int32_t length);                     // bound only
  void SetSelection(int32_t start, int32_t end);      // a child scrolls the caret into view
  void GetSelection(int32_t* start, int32_t* end);
  BOOL Resize(int width, int height);                 // child only
  void SetFont(Font* font);                           // child only
  int32_t GetLineCount();                             // bound: 1
  int32_t LastLineStart();
  // Child only: the line, NUL-terminated within size (a line that fills the
  // buffer loses its last character); returns the copied length, 0 for a
  // buffer smaller than 2.
  int32_t GetLine(int32_t line, char* buffer, int32_t size);

  // Child only. The text of a Windows text file replaces the whole text; a
  // file that cannot be read or shown leaves a one-line notice instead.
  void LoadFile(const char* path);
  // Child only: every line but the last, each with CR LF, NUL-terminated,
  // in a moveable global block that the caller frees (null when none).
  HGLOBAL GetAllText();
  // Child only: GetAllText into the file (replaced whole). False when the
  // file could not be written (the reason in *error, when given); the old
  // file is then untouched.
  bool SaveFile(const char* path, std::string* error = nullptr);
  // Child only: the buffer's text replaces the whole text, at most 50000
  // characters and cut in the caller's block by 2000 more while the control
  // refuses it; a control that refuses even the shortest cut gets no text.
  void SetTextFromBuffer(HLOCAL memory, int32_t unused = 0);

private:
  ControlBinding binding;
};
