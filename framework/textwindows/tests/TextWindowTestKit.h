// What the console and listing window tests share: Ctrl keys as a user's
// come, the clipboard, files, the save dialog's name field, the printer's
// file, the reports of the library objects, and the check of the entries
// a window appends to its system menu.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GuiDriver.h"
#include "GuiObject.h"
#include "GuiTest.h"
#include "../../../winlib/tests/TestFiles.h"

namespace textwindowtest {

// Holds Ctrl in the thread's key state while the posted key messages are
// translated and dispatched, as a user's Ctrl+key would come.
inline void SetCtrl(bool down) {
  BYTE state[256];
  GetKeyboardState(state);
  state[VK_CONTROL] = down ? 0x80 : 0;
  SetKeyboardState(state);
}

inline LPARAM KeyData(UINT vk, bool up) {
  LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) & 0xFF) << 16);
  if (up) data |= static_cast<LPARAM>(0xC0000000u);
  return data;
}

inline void CtrlKeyDown(HWND target, UINT vk) {
  SetCtrl(true);
  PostMessageA(target, WM_KEYDOWN, vk, KeyData(vk, false));
  guitest::Pump();
  SetCtrl(false);
}

inline void CtrlKeyUp(HWND target, UINT vk) {
  SetCtrl(true);
  PostMessageA(target, WM_KEYUP, vk, KeyData(vk, true));
  guitest::Pump();
  SetCtrl(false);
}

inline void CtrlKey(HWND target, UINT vk) {
  CtrlKeyDown(target, vk);
  CtrlKeyUp(target, vk);
}

// The roads by which a user or another program closes a text window: the
// window and its control (edit control, list box).
struct CloseRoad {
  const char* name;
  void (*close)(HWND window, HWND control);
};
inline const std::vector<CloseRoad>& CloseRoads() {
  static const std::vector<CloseRoad> roads = {
      {"system menu", [](HWND w, HWND) { SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"close box", [](HWND w, HWND) { PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE | 0x2, 0); }},
      {"Ctrl+Y", [](HWND, HWND c) { CtrlKey(c, 'Y'); }},
      {"WM_CLOSE", [](HWND w, HWND) { SendMessageA(w, WM_CLOSE, 0, 0); }},
      {"posted WM_CLOSE", [](HWND w, HWND) { PostMessageA(w, WM_CLOSE, 0, 0); }},
  };
  return roads;
}

// "<no text>" when the clipboard holds none.
inline std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "<clipboard busy>";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  } else {
    text = "<no text>";
  }
  CloseClipboard();
  return text;
}

// An empty text empties the clipboard.
inline void SetClipboardText(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  if (!text.empty()) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
}

inline std::string ReadFileBytes(const std::string& path) { return testfiles::ReadAll(path, "<missing>"); }

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(testfiles::WriteAll(path, bytes)) << path;
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The file name of the common dialog, in its Explorer or old-style item.
inline void TypeFileName(HWND dialog, const std::string& path) {
  const int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;
  if (!SetDlgItemTextA(dialog, kFileNameCombo, path.c_str())) SetDlgItemTextA(dialog, kFileNameEdit, path.c_str());
}

// The file the Wine session's printer writes; empty without a printer.
inline std::string PrinterFile() {
  const char* file = std::getenv("KV_PRINTER_FILE");
  return file ? guitest::WindowsPath(file) : std::string();
}

// The spooler writes after EndDoc: the file is complete once its trailer is.
inline std::string WaitForJob(const std::string& path, const std::string& title) {
  for (int i = 0; i < 600; ++i) {
    std::string text = ReadFileBytes(path);
    if (text.find("%%Title: " + title + "\n") != std::string::npos && text.find("%%EOF") != std::string::npos)
      return text;
    Sleep(100);
    guitest::Pump();
  }
  return std::string();
}

// Reports of the library objects (a printer that cannot start ...), while
// a test's fixture has set Capture as the error sink.
inline std::vector<std::string> gReports;
inline int32_t Capture(const std::string& text, const std::string&) {
  gReports.push_back(text);
  return IDOK;
}

// One entry a window appends to its system menu; id 0 is a separator.
struct MenuEntry {
  UINT id;
  const char* text;
};

// The last entries of the window's system menu are these, below the
// standard ones.
inline void ExpectSystemMenuEnds(HWND window, const std::vector<MenuEntry>& expected) {
  HMENU menu = GetSystemMenu(window, FALSE);
  ASSERT_NE(menu, nullptr);
  const int count = GetMenuItemCount(menu);
  const int tail = static_cast<int>(expected.size());
  ASSERT_GT(count, tail);
  EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu) << "the standard entries stay";
  const int first = count - tail;
  for (int i = 0; i < tail; ++i) {
    const UINT state = GetMenuState(menu, first + i, MF_BYPOSITION);
    if (expected[i].id == 0) {
      EXPECT_TRUE(state & MF_SEPARATOR) << "entry " << i + 1;
      continue;
    }
    char text[64] = "";
    GetMenuStringA(menu, first + i, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemID(menu, first + i), expected[i].id) << "entry " << i + 1;
    EXPECT_STREQ(text, expected[i].text) << "entry " << i + 1;
  }
}

// The child fills the window's client area one pixel past it on every side
// (its border does not show), also after a resize, which gives it the focus.
inline void ExpectFillsClientPastItsBorder(HWND window, HWND child) {
  auto expectPlacement = [&](const char* when) {
    RECT client{};
    GetClientRect(window, &client);
    RECT r = guitest::RectIn(child, window);
    EXPECT_EQ(r.left, -1) << when;
    EXPECT_EQ(r.top, -1) << when;
    EXPECT_EQ(r.right, client.right + 1) << when;
    EXPECT_EQ(r.bottom, client.bottom + 1) << when;
  };
  expectPlacement("created");
  SetWindowPos(window, nullptr, 0, 0, 520, 333, SWP_NOMOVE | SWP_NOZORDER);
  guitest::Pump();
  expectPlacement("resized");
  EXPECT_EQ(GetFocus(), child) << "a resize gives the child the focus";
}

}  // namespace textwindowtest
