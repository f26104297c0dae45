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
#include "TextWindowTestKit.h"

// The whole file compiles only in the editor's build, where the console carries the editor's
// system-menu ids and texts instead of the framework's.
static_assert(KV_CONSOLE_EDITOR, "this test is of the editor's build");

namespace {

using guitest::Pump;

// The menu must end with two separators and the editor's ids 5001 to 5005; each text, with its tab
// and key name, is compared exactly as the window holds it.
TEST(ConsoleEditorBuildTest, SystemMenuEntriesHaveTheEditorsIds) {
  ConsoleWindow console(SW_SHOWNORMAL, "Help Information", 30, 30, 400, 300);
  textwindowtest::ExpectSystemMenuEnds(console.GetHwnd(), {{0, ""},
                                                           {5001, "to File\tCtlr+F"},
                                                           {5002, "to Printer\tCtrl+P"},
                                                           {5003, "to Clipboard\tCtrl+C"},
                                                           {0, ""},
                                                           {5004, "Home\tCtrl+H"},
                                                           {5005, "End\tCtrl+E"}});
  // The framework's ids mean nothing here.
  console.AppendLine("one");
  // 5004, the editor's Home, must put the caret at 0; start and end begin at 1, so a message that
  // wrote nothing would fail the check.
  SendMessageA(console.GetHwnd(), WM_SYSCOMMAND, 5004, 0);
  DWORD start = 1, end = 1;
  SendMessageA(console.GetEditHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // 7063 is the framework build's End id, and here it must do nothing: the caret stays at 0.
  SendMessageA(console.GetHwnd(), WM_SYSCOMMAND, 7063, 0);
  SendMessageA(console.GetEditHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // 5005, the editor's End, moves past "one\r\n", which is 3 + 2 = 5 characters, so the caret
  // stands at 5.
  SendMessageA(console.GetHwnd(), WM_SYSCOMMAND, 5005, 0);
  SendMessageA(console.GetEditHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 5u);
}

// The check only holds where the system window colour is white; the console then paints cyan,
// where the framework's build uses 240, 240, 240.
TEST(ConsoleEditorBuildTest, CyanOnAWhiteWindowColour) {
  ASSERT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  ConsoleWindow console(SW_SHOWNORMAL, "Help for Typecode 13:", 30, 30, 300, 200);
  HDC dc = CreateCompatibleDC(nullptr);
  // Sends the colour message the edit control would send, with a memory DC, and then reads back
  // the returned brush's colour and the background colour left in the DC.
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
  // The owner handle passed to the constructor becomes the console window's owner.
  EXPECT_EQ(GetWindow(console->GetHwnd(), GW_OWNER), owner.GetHwnd());
  HWND edit = console->GetEditHwnd();
  RECT client{};
  GetClientRect(console->GetHwnd(), &client);
  RECT r = guitest::RectIn(edit, console->GetHwnd());
  // Right after creation the control is shifted one pixel up and to the left with the client's
  // width and height, so its right and bottom edges fall one pixel short.
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.top, -1);
  EXPECT_EQ(r.right, client.right - 1) << "created with the client width";
  EXPECT_EQ(r.bottom, client.bottom - 1);
  // After a resize the control exactly covers the client area; Pump lets the size messages arrive
  // before the control is measured.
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
  // Releasing Ctrl+Y on the edit control destroys the console and clears its window handle, while
  // the owner window survives.
  textwindowtest::CtrlKeyUp(edit, 'Y');
  EXPECT_EQ(console->IsDestroyed(), 1);
  EXPECT_EQ(console->GetHwnd(), nullptr);
  EXPECT_TRUE(IsWindow(owner.GetHwnd()));
}

// "Help Information" (owned by the editor's hidden frame) ends on every
// road alike: a plain WM_CLOSE leaves no empty frame.
TEST(ConsoleEditorBuildTest, HelpInformationEndsOnEveryRoad) {
  // Each closing road from the test kit is tried on a fresh console owned by the same hidden
  // frame, and after pumping the console window must be gone and the object marked destroyed.
  Window frame(SW_HIDE, "Ostrel", 0, 0, 328, 286, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  for (const textwindowtest::CloseRoad& road : textwindowtest::CloseRoads()) {
    auto console = std::make_unique<ConsoleWindow>(SW_SHOWNORMAL, "Help Information", 10, 50, 710, 410,
                                                   frame.GetHwnd());
    HWND window = console->GetHwnd();
    road.close(window, console->GetEditHwnd());
    Pump();
    EXPECT_FALSE(IsWindow(window)) << road.name << ": the frame stays";
    EXPECT_EQ(console->IsDestroyed(), 1) << road.name;
  }
}

TEST(ConsoleEditorBuildTest, PrintsAsTheListingDocument) {
  // PrinterFile names the file the session's printer writes its jobs to; an empty name means there
  // is no printer.
  const std::string path = textwindowtest::PrinterFile();
  ASSERT_FALSE(path.empty()) << "no printer in the Wine session";
  DeleteFileA(path.c_str());
  ConsoleWindow console(SW_SHOWNORMAL, "Help Information", 30, 30, 300, 200);
  console.AppendLine("OSTREL help");
  // In this build the job is named "Listing", and one line gives a single page.
  SendMessageA(console.GetHwnd(), WM_SYSCOMMAND, ConsoleWindow::kToPrinter, 0);
  const std::string job = textwindowtest::WaitForJob(path, "Listing");
  ASSERT_FALSE(job.empty()) << "the job did not reach " << path;
  EXPECT_NE(job.find("%%Pages: 1"), std::string::npos);
}

}  // namespace
