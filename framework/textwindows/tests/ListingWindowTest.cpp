// The listing window under Wine: its system menu, list box and font, the
// loader, Home and End, the Ctrl keys, the font size kept in the
// initialisation file, closing (also while its command still holds it),
// copying, saving and printing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ClipboardHolder.h"
#include "GuiDriver.h"
#include "GuiTest.h"
#include "ListingWindow.h"
#include "Printer.h"
#include "TextWindowTestKit.h"

namespace {

using guitest::GuiDriver;
using guitest::Pump;
using namespace textwindowtest;

// "line 001" ... "line n", each ended by CR LF.
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %03d\r\n", i);
    text += line;
  }
  return text;
}

int32_t Count(HWND list) { return static_cast<int32_t>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
int32_t Top(HWND list) { return static_cast<int32_t>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); }

std::string Item(HWND list, int32_t i) {
  char text[512] = "";
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  return text;
}

std::string StoredFontSize() {
  char value[64] = "";
  GetPrivateProfileStringA("Vilde", "font_size", "<none>", value, sizeof value, "Kalvinit.ini");
  return value;
}

class ListingWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    gReports.clear();
    oldSink = SetErrorSink(Capture);
    liveBefore = ListingWindow::LiveCount();
    saved = StoredFontSize();
    WritePrivateProfileStringA("Vilde", "font_size", "12", "Kalvinit.ini");
    DeleteFileA(kFile);
  }
  void TearDown() override {
    for (ListingWindow* w : open) delete w;
    open.clear();
    WritePrivateProfileStringA("Vilde", "font_size", saved == "<none>" ? nullptr : saved.c_str(), "Kalvinit.ini");
    SetErrorSink(oldSink);
    SetCtrl(false);
    DeleteFileA(kFile);
    EXPECT_EQ(ListingWindow::LiveCount(), liveBefore) << "a listing kept its list box";
  }
  // A window the test deletes itself unless the user closed it.
  ListingWindow* Make(const char* title = "Listing") {
    auto* w = new ListingWindow(SW_SHOWNORMAL, title, 30, 30, 400, 300);
    w->LetGo();
    open.push_back(w);
    return w;
  }
  // The user closed it: the window deleted itself.
  void Forget(ListingWindow* w) { open.erase(std::remove(open.begin(), open.end(), w), open.end()); }

  static constexpr const char* kFile = "listing-input.txt";
  ErrorSink oldSink = nullptr;
  int32_t liveBefore = 0;
  std::string saved;
  std::vector<ListingWindow*> open;
};

// ---- construction ---------------------------------------------------------------

TEST_F(ListingWindowTest, SystemMenuHasItsNineEntriesBelowTheStandardOnes) {
  ListingWindow* w = Make();
  ExpectSystemMenuEnds(w->GetHwnd(), {{0, ""},
                                      {105, "to File\tCtlr+F"},
                                      {108, "to Printer\tCtrl+P"},
                                      {104, "to Clipboard\tCtrl+C"},
                                      {0, ""},
                                      {7062, "Home\tCtrl+H"},
                                      {7063, "End\tCtrl+E"},
                                      {0, ""},
                                      {7064, "Font Size\tCtrl+S"}});
}

TEST_F(ListingWindowTest, ListBoxFillsTheClientAreaInTheStoredFontSize) {
  ListingWindow* w = Make();
  HWND list = w->GetListHwnd();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(guitest::ClassOf(list), "ListBox");
  EXPECT_EQ(GetParent(list), w->GetHwnd());
  EXPECT_EQ(GetDlgCtrlID(list), 0);
  EXPECT_NE(GetWindowLongPtrA(list, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(w->GetOldListProc()));
  ExpectFillsClientPastItsBorder(w->GetHwnd(), list);

  EXPECT_EQ(w->GetFontSize(), 12);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA record{};
  ASSERT_GT(GetObjectA(font, sizeof record, &record), 0);
  EXPECT_STREQ(record.lfFaceName, "r_ascii");
  EXPECT_EQ(record.lfCharSet, OEM_CHARSET);
  EXPECT_EQ(record.lfPitchAndFamily & 3, FIXED_PITCH);
  EXPECT_EQ(record.lfHeight, 12);

  // The list box's colour message gets the window's brush and colour.
  HDC dc = GetDC(list);
  const LRESULT brush = SendMessageA(w->GetHwnd(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(list));
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(GetBkColor(dc), window == RGB(255, 255, 255) ? RGB(240, 240, 240) : window);
  ReleaseDC(list, dc);
  EXPECT_NE(brush, 0);
}

// A stored text that is no number is no size: the default, said once.
TEST_F(ListingWindowTest, DefaultAndNonNumericFontSizes) {
  struct {
    const char* stored;  // null: no entry
    int32_t size;
    bool told;
  } cases[] = {{nullptr, 6, false}, {"9", 9, false}, {"abc", 6, true}, {"14 pt", 6, true}, {"abc", 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    WritePrivateProfileStringA("Vilde", "font_size", c.stored, "Kalvinit.ini");
    std::string told;
    GuiDriver d(c.told ? 20000 : 1500);
    d.WaitDialog("Info").Do("read", [&] { told = guitest::ItemText(d.Current(), 201); }).Click(999).WaitGone();
    d.Start();
    ListingWindow* w = Make();
    const bool answered = d.Finish();
    EXPECT_EQ(answered, c.told) << d.Report();
    EXPECT_EQ(w->GetFontSize(), c.size);
    if (c.told) {
      EXPECT_EQ(told, std::string("The listing font size ") + c.stored +
                          " in Kalvinit.ini cannot be shown: the listing uses 6. Ctrl+S chooses another.");
    }
  }
}

// ---- loading --------------------------------------------------------------------------

TEST_F(ListingWindowTest, LoaderPausesOnceAfterTheFirstScreenful) {
  struct {
    std::string bytes;
    int32_t items;
    int32_t pauses;
  } cases[] = {
      {NumberedLines(100), 101, 1},               // ends with a line break: one more, empty item
      {NumberedLines(50), 51, 0},
      {NumberedLines(59) + "line 060", 60, 1},   // the 60th item, without a line break
      {"", 1, 0},                                // one empty item
  };
  for (const auto& c : cases) {
    WriteFileBytes(kFile, c.bytes);
    ListingWindow* w = Make();
    w->LoadFile(kFile);
    HWND list = w->GetListHwnd();
    EXPECT_EQ(Count(list), c.items) << c.bytes.size() << " bytes";
    EXPECT_EQ(w->GetLoadPauses(), c.pauses) << c.bytes.size() << " bytes";
    if (c.items >= 60) {
      EXPECT_EQ(Item(list, 0), "line 001");
      EXPECT_EQ(Item(list, 59), "line 060");
    }
    if (c.items == 101) {
      EXPECT_EQ(Item(list, 100), "");
    }
  }
  ListingWindow* w = Make();
  w->LoadFile("no-such-listing.txt");
  EXPECT_EQ(Count(w->GetListHwnd()), 0) << "a missing file adds nothing";
  EXPECT_TRUE(gReports.empty());
}

TEST_F(ListingWindowTest, EndShowsTheLastScreenfulAndHomeTheFirstLine) {
  WriteFileBytes(kFile, NumberedLines(500));
  ListingWindow* w = Make();
  w->LoadFile(kFile);
  HWND list = w->GetListHwnd();
  ASSERT_EQ(Count(list), 501);
  EXPECT_EQ(Top(list), 0);
  w->GoEnd();
  RECT client{};
  GetClientRect(list, &client);
  const int32_t rows = client.bottom / static_cast<int32_t>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_GT(Top(list), 400);
  EXPECT_GE(Top(list) + rows, 501) << "the last line is not shown";
  w->GoHome();
  EXPECT_EQ(Top(list), 0);

  // The same by the Ctrl keys, acting on key release only.
  CtrlKeyDown(list, 'E');
  EXPECT_EQ(Top(list), 0) << "Ctrl+E acted on key-down";
  CtrlKeyUp(list, 'E');
  EXPECT_GT(Top(list), 400);
  CtrlKey(list, 'H');
  EXPECT_EQ(Top(list), 0);
  // And from the system menu.
  SendMessageA(w->GetHwnd(), WM_SYSCOMMAND, ListingWindow::kEnd, 0);
  EXPECT_GT(Top(list), 400);
  SendMessageA(w->GetHwnd(), WM_SYSCOMMAND, ListingWindow::kHome, 0);
  EXPECT_EQ(Top(list), 0);
}

TEST_F(ListingWindowTest, CtrlCharactersDoNotReachTheListBoxButOtherKeysDo) {
  WriteFileBytes(kFile, "alpha\r\nhotel\r\necho\r\n");
  ListingWindow* w = Make();
  w->LoadFile(kFile);
  HWND list = w->GetListHwnd();
  SetFocus(list);
  // Type-ahead selects by the first letter: a swallowed control character
  // leaves the selection, a plain letter moves it.
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  SetCtrl(true);
  PostMessageA(list, WM_CHAR, 'H' - 64, 0);
  Pump();
  SetCtrl(false);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  PostMessageA(list, WM_CHAR, 'e', 0);
  Pump();
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "type-ahead does not reach the list box";
}

// ---- copy ---------------------------------------------------------------------------------

TEST_F(ListingWindowTest, CopyPutsEveryLineWithCrLfOnTheClipboard) {
  WriteFileBytes(kFile, "first\r\n\r\nthird line");
  ListingWindow* w = Make();
  w->LoadFile(kFile);
  CtrlKey(w->GetListHwnd(), 'C');
  EXPECT_EQ(ClipboardText(), "first\r\n\r\nthird line\r\n");

  ListingWindow* empty = Make("Empty");
  SendMessageA(empty->GetHwnd(), WM_SYSCOMMAND, ListingWindow::kToClipboard, 0);
  EXPECT_EQ(ClipboardText(), "") << "an empty list puts an empty text on the clipboard";
  EXPECT_TRUE(gReports.empty());
}

// A clipboard that another program holds open takes nothing: the user is
// told, and the clipboard keeps what it had.
TEST_F(ListingWindowTest, ACopyThatIsNotMadeIsSaid) {
  WriteFileBytes(kFile, "first\r\nsecond");
  ListingWindow* w = Make();
  w->LoadFile(kFile);
  SetClipboardText("before");
  {
    guitest::ClipboardHolder holder;
    ASSERT_TRUE(holder.Held());
    CtrlKey(w->GetListHwnd(), 'C');
  }
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0], "Unable to copy the listing to the clipboard: another program holds it");
  EXPECT_EQ(ClipboardText(), "before");
}

// ---- font size ------------------------------------------------------------------------------

TEST_F(ListingWindowTest, FontSizeCancelKeepsItAndAnEntryChangesItAtOnceAndForTheNextWindow) {
  ListingWindow* w = Make();
  HWND list = w->GetListHwnd();
  {
    GuiDriver d;
    d.WaitDialog("Enter font size").ExpectText(202, "12").Click(IDCANCEL).WaitGone();
    d.Start();
    CtrlKey(list, 'S');
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  EXPECT_EQ(StoredFontSize(), "12");
  EXPECT_EQ(w->GetFontSize(), 12);
  {
    GuiDriver d;
    d.WaitDialog("Enter font size").SetItemText(202, "9").Click(IDOK).WaitGone();
    d.Start();
    SendMessageA(w->GetHwnd(), WM_SYSCOMMAND, ListingWindow::kFontSize, 0);
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  EXPECT_EQ(StoredFontSize(), "9");
  EXPECT_EQ(w->GetFontSize(), 9);
  LOGFONTA record{};
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  ASSERT_GT(GetObjectA(font, sizeof record, &record), 0);
  EXPECT_EQ(record.lfHeight, 9) << "the list box did not get the new font";
  EXPECT_EQ(Make("Next")->GetFontSize(), 9);
  // No number is no size: refused as a size the listing cannot show, and
  // not stored (it would read as 0, the face's own size).
  for (const char* typed : {"big", "abc", "12pt"}) {
    SCOPED_TRACE(typed);
    std::string refusal;
    GuiDriver d;
    d.WaitDialog("Enter font size").SetItemText(202, typed).Click(IDOK).WaitGone();
    d.WaitDialog("Info").Do("read", [&] { refusal = guitest::ItemText(d.Current(), 201); }).Click(999).WaitGone();
    d.Start();
    w->ChooseFontSize();
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(refusal, std::string("Font size ") + typed +
                           ": the listing shows sizes from 4 to 72 (0 for the font's own). The size stays 9.");
    EXPECT_EQ(StoredFontSize(), "9");
    EXPECT_EQ(w->GetFontSize(), 9);
  }
}

// The field opens with the size selected: what is typed is the new size
// (12, not 612). A size the listing cannot show (a line taller than the
// window, or none readable) is refused and not stored, so it cannot make
// every later listing a blank page.
TEST_F(ListingWindowTest, TypedFontSizeReplacesTheOldOneAndSizesTheListingCannotShowAreRefused) {
  ListingWindow* w = Make();
  const struct {
    const char* typed;
    const char* stored;
    int32_t size;
    const char* refusal;  // the Info text, or none
  } cases[] = {
      {"9", "9", 9, nullptr},
      {"14", "14", 14, nullptr},
      {"612", "14", 14,
       "Font size 612: the listing shows sizes from 4 to 72 (0 for the font's own). The size stays 14."},
      {"73", "14", 14, "Font size 73: the listing shows sizes from 4 to 72 (0 for the font's own). The size stays 14."},
      {"3", "14", 14, "Font size 3: the listing shows sizes from 4 to 72 (0 for the font's own). The size stays 14."},
      {"-8", "14", 14, "Font size -8: the listing shows sizes from 4 to 72 (0 for the font's own). The size stays 14."},
      {"72", "72", 72, nullptr},
      {"4", "4", 4, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string refusal;
    GuiDriver d;
    d.WaitDialog("Enter font size").Type(c.typed).Click(IDOK).WaitGone();
    if (c.refusal)
      d.WaitDialog("Info").Do("read", [&] { refusal = guitest::ItemText(d.Current(), 201); }).Click(999).WaitGone();
    d.Start();
    CtrlKey(w->GetListHwnd(), 'S');
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(StoredFontSize(), c.stored);
    EXPECT_EQ(w->GetFontSize(), c.size);
    EXPECT_EQ(refusal, c.refusal ? c.refusal : "");
  }
}

// A Kalvinit.ini that cannot be written: the chosen size is used and the
// user is told it holds for this session only; a cancelled dialog writes back
// what the file holds already, which is no failure.
TEST_F(ListingWindowTest, ASizeTheProfileCannotTakeIsUsedAndSaidSo) {
  char folder[MAX_PATH] = "";
  GetWindowsDirectoryA(folder, sizeof folder);
  const std::string profile = std::string(folder) + "\\Kalvinit.ini";
  ASSERT_TRUE(SetFileAttributesA(profile.c_str(), FILE_ATTRIBUTE_READONLY));
  struct Writable {  // again for every later test, whatever fails here
    const std::string& path;
    ~Writable() { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }
  } writable{profile};
  ListingWindow* w = Make();
  const struct {
    bool cancel;
    const char* typed;
    int32_t size;
    std::string told;
  } cases[] = {
      {true, "", 12, ""},
      {false, "9", 9, "The setting font_size=9 could not be stored in " + profile +
                          ": it is read-only.\nIt holds until the program ends."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string told;
    GuiDriver d;
    if (c.cancel) d.WaitDialog("Enter font size").Click(IDCANCEL).WaitGone();
    else d.WaitDialog("Enter font size").Type(c.typed).Click(IDOK).WaitGone();
    if (!c.told.empty())
      d.WaitDialog("Info").Do("read", [&] { told = guitest::ItemText(d.Current(), 201); }).Click(999).WaitGone();
    d.Start();
    CtrlKey(w->GetListHwnd(), 'S');
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(w->GetFontSize(), c.size);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(StoredFontSize(), "12");
  }
}

// A size stored before (by hand, or by a version that took any) that the
// listing cannot show gives the default size 6, and the user is told once.
TEST_F(ListingWindowTest, AStoredSizeTheListingCannotShowGivesTheDefault) {
  WritePrivateProfileStringA("Vilde", "font_size", "612", "Kalvinit.ini");
  std::string told;
  ListingWindow* first = nullptr;
  {
    GuiDriver d;
    d.WaitDialog("Info").Do("read", [&] { told = guitest::ItemText(d.Current(), 201); }).Click(999).WaitGone();
    d.Start();
    first = Make("First");
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  EXPECT_EQ(told, "The listing font size 612 in Kalvinit.ini cannot be shown: the listing uses 6. Ctrl+S chooses another.");
  EXPECT_EQ(first->GetFontSize(), 6);
  ListingWindow* second = Make("Second");  // said once
  EXPECT_EQ(second->GetFontSize(), 6);
  EXPECT_EQ(guitest::FindDialog("Info"), nullptr);
  EXPECT_EQ(StoredFontSize(), "612") << "nothing is written without the user";
}

// ---- closing ----------------------------------------------------------------------------------

TEST_F(ListingWindowTest, EveryRoadOfClosingEndsTheWindowAndItsObjectOnly) {
  const int32_t live = ListingWindow::LiveCount();
  ListingWindow* other = Make("Other");
  for (const CloseRoad& road : CloseRoads()) {
    ListingWindow* w = Make(road.name);
    HWND h = w->GetHwnd();
    EXPECT_EQ(ListingWindow::LiveCount(), live + 2);
    road.close(h, w->GetListHwnd());
    Pump();
    Forget(w);
    EXPECT_FALSE(IsWindow(h)) << road.name;
    EXPECT_EQ(ListingWindow::LiveCount(), live + 1) << road.name;
    // The other window keeps working.
    other->AddLine(road.name);
  }
  EXPECT_EQ(Count(other->GetListHwnd()), 5);
  EXPECT_EQ(Item(other->GetListHwnd(), 2), "Ctrl+Y");
}

// A close from another program while the window's own dialog runs (the
// font size, the save dialog) ends the window; the object goes when the
// dialog is done with it.
TEST_F(ListingWindowTest, CloseWhileItsDialogRunsWaitsForTheDialog) {
  struct Action {
    const char* dialog;
    void (*start)(HWND window, HWND list);
  } actions[] = {
      {"Enter font size", [](HWND w, HWND) { PostMessageA(w, WM_SYSCOMMAND, ListingWindow::kFontSize, 0); }},
      {nullptr, [](HWND, HWND list) { CtrlKeyDown(list, 'F'), CtrlKeyUp(list, 'F'); }},
  };
  for (const Action& a : actions) {
    ListingWindow* w = Make("Busy");
    HWND h = w->GetHwnd();
    const int32_t live = ListingWindow::LiveCount();
    GuiDriver d;
    d.WaitFor("its dialog", [&] { return a.dialog ? guitest::FindDialog(a.dialog) : guitest::FindDialog(nullptr); })
        .Do("another program's close", [&] { PostMessageA(h, WM_CLOSE, 0, 0); })
        .Pause(200)
        .Close()
        .WaitGone();
    d.Start();
    a.start(h, w->GetListHwnd());
    EXPECT_TRUE(d.Finish()) << d.Report();
    Pump();
    Forget(w);
    EXPECT_FALSE(IsWindow(h)) << (a.dialog ? a.dialog : "save");
    EXPECT_EQ(ListingWindow::LiveCount(), live - 1);
  }
}

TEST_F(ListingWindowTest, CloseDuringTheLoadingPauseEndsTheLoadAndWaitsForTheCommand) {
  WriteFileBytes(kFile, NumberedLines(300));
  ListingWindow* w = nullptr;
  HWND h = nullptr;
  GuiDriver d;
  d.Until("the first screenful", [&] { return w && w->GetListHwnd() && Count(w->GetListHwnd()) >= 60; })
      .Do("close", [&] {
        h = w->GetHwnd();
        SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      });
  w = new ListingWindow(SW_SHOWNORMAL, "Held", 30, 30, 400, 300);
  d.Start();
  w->LoadFile(kFile);
  EXPECT_TRUE(d.Finish()) << d.Report();
  // The object is still there for its command; the window is not.
  EXPECT_EQ(w->IsReleased(), 1);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(w->GetListHwnd(), nullptr);
  w->GoEnd();  // harmless now
  w->GoHome();
  w->LetGo();  // deletes it
  EXPECT_EQ(ListingWindow::LiveCount(), liveBefore);
}

// ---- saving -------------------------------------------------------------------------------------

TEST_F(ListingWindowTest, SaveWritesTheLinesAndKeepsTheCurrentDirectory) {
  WriteFileBytes(kFile, "one\r\ntwo\r\n");
  ListingWindow* w = Make();
  w->LoadFile(kFile);
  char before[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof before, before);
  const std::string target = std::string(before) + "\\listing-saved";
  DeleteFileA((target + ".lis").c_str());
  GuiDriver d;
  d.WaitDialog("Save file").Do("name the file", [&] { TypeFileName(d.Current(), target + ".lis"); });
  d.Command(IDOK).WaitGone();
  d.Start();
  CtrlKey(w->GetListHwnd(), 'F');
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(ReadFileBytes(target + ".lis"), "one\r\ntwo\r\n\r\n") << "every item, the last empty one too";
  char after[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof after, after);
  EXPECT_STREQ(after, before);
  EXPECT_EQ(GetFocus(), w->GetListHwnd());
  DeleteFileA((target + ".lis").c_str());
}

// ---- printing --------------------------------------------------------------------------------------

TEST_F(ListingWindowTest, CtrlPPrints55LinesThenThe56thOnASecondPage) {
  const std::string file = PrinterFile();
  ASSERT_FALSE(file.empty()) << "KV_PRINTER_FILE is not set: no printer in the Wine session";
  DeleteFileA(file.c_str());
  DeleteFileA("listing-printed.ps");
  std::string rows;
  for (int i = 1; i <= 55; ++i) {
    char row[16];
    std::snprintf(row, sizeof row, "row %03d\r\n", i);
    rows += row;
  }
  WriteFileBytes(kFile, rows + "row 056");  // 56 items
  ListingWindow* w = Make("Print");
  w->LoadFile(kFile);
  ASSERT_EQ(Count(w->GetListHwnd()), 56);
  CtrlKeyDown(w->GetListHwnd(), 'P');
  Sleep(300);
  EXPECT_FALSE(FileExists(file)) << "Ctrl+P acted on key-down";
  CtrlKeyUp(w->GetListHwnd(), 'P');
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_TRUE(IsWindowEnabled(w->GetHwnd())) << "the job leaves the window disabled";
  const std::string job = WaitForJob(file, "Output of Data Listing from KALV");
  ASSERT_FALSE(job.empty()) << "the job did not reach " << file;
  EXPECT_NE(job.find("%%Pages: 2"), std::string::npos);
  EXPECT_EQ(GetCurrentPrinter(), nullptr);
  EXPECT_EQ(GetFocus(), w->GetListHwnd());
  // Ghostscript reads the pages' text after this program.
  FILE* out = std::fopen("listing-printed.ps", "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(job.data(), 1, job.size(), out);
  std::fclose(out);
}

}  // namespace
