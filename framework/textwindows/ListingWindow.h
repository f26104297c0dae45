// A long text file, above all the engine's listing, as a list of lines in
// a fixed-pitch font: a text window (save, print, copy, home and end in its
// system menu and as Ctrl keys) filled by a list box, with the font size
// too in its system menu and as Ctrl+S. It outlives the command that opens it and deletes itself when the
// user closes it.
//
// The creating command holds the window until it calls LetGo: a close that
// comes meanwhile (the constructor and the loader pump messages) releases
// the contents and the window at once, and LetGo deletes the object.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "TextWindow.h"

class ListBox;

class ListingWindow : public TextWindow {
public:
  enum : int32_t { kToFile = 105, kToPrinter = 108, kToClipboard = 104, kHome = 7062, kEnd = 7063, kFontSize = 7064 };

  ListingWindow(int showCommand, const char* title, int x, int y, int width, int height);
  ~ListingWindow() override;
  ListingWindow(const ListingWindow&) = delete;
  ListingWindow& operator=(const ListingWindow&) = delete;

  LRESULT OnDestroy() override;                            // 3
  LRESULT OnClose() override;                              // 4: the user's close
  LRESULT OnKeyUp(int32_t key) override;                   // 10
  LRESULT OnSysCommand(int32_t command) override;          // 18
  LRESULT OnSize(int32_t width, int32_t height) override;  // 20

  // Every line of the file as an item; a file that cannot be read adds
  // nothing. Pauses once, after the first screenful, and stops when the
  // window was closed meanwhile.
  void LoadFile(const char* path);
  void AddLine(const char* text);
  void GoHome() override;
  void GoEnd() override;
  void ChooseFontSize();
  void CopyToClipboard() override;
  void SaveToFile() override;
  void Print() override;

  // The creating command is done with the window; deletes it when the user
  // has closed it already.
  void LetGo();

  static LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc(hwnd, message, wParam, lParam);
  }
  WNDPROC GetOldListProc() const { return GetOldControlProc(); }
  HWND GetListHwnd() const;
  int32_t GetFontSize() const { return fontSize; }
  int32_t IsReleased() const { return released; }
  int32_t GetLoadPauses() const { return loadPauses; }
  // Listing windows whose list box is alive (program-wide).
  static int32_t LiveCount();

protected:
  HWND ControlHwnd() const override { return GetListHwnd(); }
  int32_t LineCount() const override;
  std::string LineText(int32_t index) const override;
  void CloseByUser() override;  // this object must not be touched after
  LRESULT OnCloseCommand() override;
  void Refocus() override;
  void HoldForAction() override;
  void EndOfAction() override;

private:
  // Lets go of the list box, the font and the brush (once).
  void Release();

  int32_t released = 0;
  ListBox* listBox = nullptr;
  int32_t fontSize = 0;
  int32_t held = 1;           // the creating command's hold and the running actions
  int32_t closedWhileHeld = 0;
  int32_t loadPauses = 0;
};
