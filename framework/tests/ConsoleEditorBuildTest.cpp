// The graphical editor's build of the console: its own system-menu ids and
// fixed texts, cyan on a white window colour, the edit control's placement,
// its owner window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ConsoleWindow.h"
#include "GuiDriver.h"
#include "GuiTest.h"

// Compiled only into the editor's build, where KV_CONSOLE_EDITOR selects the fixed menu texts, the
// cyan colour and the -1,-1 edit placement.
static_assert(KV_CONSOLE_EDITOR, "this test is of the editor's build");

namespace {

using guitest::Pump;

// The seven action entries are appended at the end of the system menu, so they are read from
// position count - 7: separator, three output commands, separator, Home and End.
TEST(ConsoleEditorBuildTest, SystemMenuEntriesHaveTheEditorsIds) {
  ConsoleWindow console(SW_SHOWNORMAL, "Help Information", 30, 30, 400, 300);
  HMENU menu = GetSystemMenu(console.GetHwnd(), FALSE);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 8);
  const UINT ids[] = {0, 5001, 5002, 5003, 0, 5004, 5005};
  const char* const texts[] = {"", "to File\tCtlr+F", "to Printer\tCtrl+P", "to Clipboard\tCtrl+C", "",
                               "Home\tCtrl+H", "End\tCtrl+E"};
  for (int i = 0; i < 7; ++i) {
    const int at = count - 7 + i;
    if (ids[i] == 0) {
      EXPECT_TRUE(GetMenuState(menu, at, MF_BYPOSITION) & MF_SEPARATOR) << "entry " << i + 1;
      continue;
    }
    char text[64] = "";
    GetMenuStringA(menu, at, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemID(menu, at), ids[i]);
    EXPECT_STREQ(text, texts[i]);
  }
  // The framework's ids mean nothing here.
  console.AppendLine("one");
  // 5004 is Home: the caret goes to 0.
  SendMessageA(console.GetHwnd(), WM_SYSCOMMAND, 5004, 0);
  DWORD start = 1, end = 1;
  SendMessageA(console.GetEditHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // The caret must stay where Home put it.
  SendMessageA(console.GetHwnd(), WM_SYSCOMMAND, 7063, 0);
  SendMessageA(console.GetEditHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // End puts the caret at the last line's start: "one\r\n" is 5 characters, so the empty line
  // after it starts at 5.
  SendMessageA(console.GetHwnd(), WM_SYSCOMMAND, 5005, 0);
  SendMessageA(console.GetEditHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 5u);
}

TEST(ConsoleEditorBuildTest, CyanOnAWhiteWindowColour) {
  // The editor's colour is checked on a white window colour, so the test needs that system colour
  // first.
  ASSERT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  ConsoleWindow console(SW_SHOWNORMAL, "Help for Typecode 13:", 30, 30, 300, 200);
  HDC dc = CreateCompatibleDC(nullptr);
  // Asks the console directly for the edit control's colours, as the control would while painting;
  // the returned brush and the DC's background must both be cyan.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(console.GetHwnd(), WM_CTLCOLOREDIT,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(console.GetEditHwnd())));
  LOGBRUSH info{};
  ASSERT_GT(GetObjectA(brush, sizeof info, &info), 0);
  EXPECT_EQ(info.lbColor, RGB(0, 255, 255));
  EXPECT_EQ(GetBkColor(dc), RGB(0, 255, 255));
  DeleteDC(dc);
}

TEST(ConsoleEditorBuildTest, EditControlPlacementAndOwner) {
  Window owner(SW_SHOWNORMAL, "Owner", 10, 10, 200, 100, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  auto console = std::make_unique<ConsoleWindow>(SW_SHOWNORMAL, "Help for Typecode 15:", 30, 30, 300, 200,
                                                 owner.GetHwnd());
  EXPECT_EQ(GetWindow(console->GetHwnd(), GW_OWNER), owner.GetHwnd());
  HWND edit = console->GetEditHwnd();
  RECT client{};
  GetClientRect(console->GetHwnd(), &client);
  RECT r = guitest::RectIn(edit, console->GetHwnd());
  // At creation the editor build places the edit at -1,-1 with the client's width and height, so
  // its far edges fall one pixel short of the client's.
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.top, -1);
  EXPECT_EQ(r.right, client.right - 1) << "created with the client width";
  EXPECT_EQ(r.bottom, client.bottom - 1);
  // The resize goes through OnSize, which in this build sizes the edit to the client area,
  // expected here at 0,0.
  SetWindowPos(console->GetHwnd(), nullptr, 0, 0, 360, 260, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  GetClientRect(console->GetHwnd(), &client);
  r = guitest::RectIn(edit, console->GetHwnd());
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, client.right) << "resized to the client area";
  EXPECT_EQ(r.bottom, client.bottom);

  // The help texts go in line by line; the user closes it with Ctrl+Y.
  console->AppendLine("13. Input-Output Options");
  EXPECT_EQ(guitest::TextOf(edit), "13. Input-Output Options\r\n");
  // Control is marked down in the thread's key state so the key-up of Y reads as Ctrl+Y;
  // 0xC0000001 sets the key-up's previous-state and transition bits with a repeat count of 1.
  BYTE state[256];
  GetKeyboardState(state);
  state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
  PostMessageA(edit, WM_KEYUP, 'Y', 0xC0000001);
  Pump();
  // Cleared again so the held Control does not leak into later tests.
  state[VK_CONTROL] = 0;
  SetKeyboardState(state);
  // Ctrl+Y destroys the window but keeps the object, with its hwnd cleared; the owner window is
  // untouched.
  EXPECT_EQ(console->IsDestroyed(), 1);
  EXPECT_EQ(console->GetHwnd(), nullptr);
  EXPECT_TRUE(IsWindow(owner.GetHwnd()));
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// caller's poll treats as not yet written.
std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Needs the session's print-to-file printer named by KV_PRINTER_FILE; the old output is deleted
// first so only this job's output is read.
TEST(ConsoleEditorBuildTest, PrintsAsTheListingDocument) {
  const char* file = std::getenv("KV_PRINTER_FILE");
  ASSERT_NE(file, nullptr) << "no printer in the Wine session";
  const std::string path = guitest::WindowsPath(file);
  DeleteFileA(path.c_str());
  ConsoleWindow console(SW_SHOWNORMAL, "Help Information", 30, 30, 300, 200);
  console.AppendLine("OSTREL help");
  SendMessageA(console.GetHwnd(), WM_SYSCOMMAND, ConsoleWindow::kToPrinter, 0);
  std::string job;
  // Polls up to 600 times 100 ms, a minute, pumping so the console can run its print, until the
  // PostScript end marker %%EOF appears.
  for (int i = 0; i < 600 && job.find("%%EOF") == std::string::npos; ++i) {
    Sleep(100);
    Pump();
    job = ReadAll(path);
  }
  // The editor build names the job Listing, and one short line fits on one page.
  EXPECT_NE(job.find("%%Title: Listing\n"), std::string::npos);
  EXPECT_NE(job.find("%%Pages: 1"), std::string::npos);
}

}  // namespace
