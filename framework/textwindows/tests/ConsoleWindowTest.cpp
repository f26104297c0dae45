// The framework's console window under Wine: its system menu, edit control,
// colours, text operations, the Ctrl keys, the wait for an answer, closing,
// saving and printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleWindow.h"
#include "ClipboardHolder.h"
#include "GuiDriver.h"
#include "GuiTest.h"
#include "MemoryBuffer.h"
#include "Printer.h"
#include "TextWindowTestKit.h"

namespace {

using guitest::GuiDriver;
using guitest::Pump;
using namespace textwindowtest;

// The whole current text of the console's edit control.
std::string EditText(const ConsoleWindow& console) { return guitest::TextOf(console.GetEditHwnd()); }

// Returns the caret position, or 0xFFFFFFFF when the selection spans characters, so that a
// selection never passes for a caret.
DWORD Caret(const ConsoleWindow& console) {
  DWORD start = 0, end = 0;
  SendMessageA(console.GetEditHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return start == end ? start : 0xFFFFFFFFu;
}

// Collapses the selection to a caret at the given character index.
void SetCaret(const ConsoleWindow& console, DWORD at) {
  SendMessageA(console.GetEditHwnd(), EM_SETSEL, at, at);
}

// Each test captures reported errors in gReports through the error sink and restores the old sink
// afterwards; TearDown also clears the Ctrl state and requires LiveCount to be back at its
// starting value, so a console that kept its edit control fails the test.
class ConsoleWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    gReports.clear();
    oldSink = SetErrorSink(Capture);
    liveBefore = ConsoleWindow::LiveCount();
  }
  void TearDown() override {
    SetErrorSink(oldSink);
    SetCtrl(false);
    EXPECT_EQ(ConsoleWindow::LiveCount(), liveBefore) << "a console kept its edit control";
  }
  // Makes a 400 x 300 console at 40, 40 and gives it the focus, where the driven and posted keys
  // arrive.
  static std::unique_ptr<ConsoleWindow> Make(const char* title = "Console") {
    auto console = std::make_unique<ConsoleWindow>(SW_SHOWNORMAL, title, 40, 40, 400, 300);
    console->Focus();
    return console;
  }
  ErrorSink oldSink = nullptr;
  int32_t liveBefore = 0;
};

// ---- construction -------------------------------------------------------------

TEST_F(ConsoleWindowTest, SystemMenuHasTheSevenEntriesBelowTheStandardOnes) {
  auto console = Make();
  // The framework's ids: 105, 108 and 104 for file, printer and clipboard, 7062 and 7063 for Home
  // and End, each group after a separator.
  ExpectSystemMenuEnds(console->GetHwnd(), {{0, ""},
                                            {105, "to File\tCtlr+F"},
                                            {108, "to Printer\tCtrl+P"},
                                            {104, "to Clipboard\tCtrl+C"},
                                            {0, ""},
                                            {7062, "Home\tCtrl+H"},
                                            {7063, "End\tCtrl+E"}});
}

TEST_F(ConsoleWindowTest, EditControlFillsTheClientAreaPastItsBorder) {
  auto console = Make("Placement");
  HWND edit = console->GetEditHwnd();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(guitest::ClassOf(edit), "Edit");
  EXPECT_EQ(GetParent(edit), console->GetHwnd());
  EXPECT_EQ(GetDlgCtrlID(edit), 0);
  EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE);
  EXPECT_EQ(EditText(*console), "");
  // A limit at or above 0x7FFFFFFE shows that the default text limit was raised.
  EXPECT_GE(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "the text limit was not removed";
  // The control's current window procedure differs from the saved old one, which shows that the
  // console subclassed it.
  EXPECT_NE(GetWindowLongPtrA(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(console->GetOldEditProc()));

  ExpectFillsClientPastItsBorder(console->GetHwnd(), edit);

  HFONT font = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA record{};
  ASSERT_GT(GetObjectA(font, sizeof record, &record), 0);
  // The font must be the fixed-pitch System face at its default height of 0.
  EXPECT_STREQ(record.lfFaceName, "System");
  EXPECT_EQ(record.lfPitchAndFamily & 3, FIXED_PITCH);
  EXPECT_EQ(record.lfHeight, 0);
}

TEST_F(ConsoleWindowTest, TextBackgroundReplacesAWhiteWindowColour) {
  const COLORREF saved = GetSysColor(COLOR_WINDOW);
  struct Case {
    COLORREF system, expected;
  };
  // A white window colour is replaced by 240, 240, 240, and any other window colour is used
  // unchanged; the system colour is set for each case and restored at the end.
  const Case cases[] = {{RGB(255, 255, 255), RGB(240, 240, 240)}, {RGB(200, 220, 180), RGB(200, 220, 180)}};
  for (const Case& c : cases) {
    INT element = COLOR_WINDOW;
    SetSysColors(1, &element, &c.system);
    auto console = Make("Colours");
    HDC dc = CreateCompatibleDC(nullptr);
    SetBkColor(dc, RGB(1, 2, 3));
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(console->GetHwnd(), WM_CTLCOLOREDIT,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(console->GetEditHwnd())));
    ASSERT_NE(brush, nullptr);
    LOGBRUSH info{};
    GetObjectA(brush, sizeof info, &info);
    EXPECT_EQ(info.lbColor, c.expected);
    EXPECT_EQ(GetBkColor(dc), c.expected);
    // Another control gets the brush but keeps its own text background.
    SetBkColor(dc, RGB(1, 2, 3));
    HWND other = CreateWindowA("static", "", WS_CHILD, 0, 0, 5, 5, console->GetHwnd(), nullptr, nullptr, nullptr);
    auto otherBrush = reinterpret_cast<HBRUSH>(SendMessageA(
        console->GetHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(other)));
    // Another control gets the same brush, but the DC's background colour is set only for the edit
    // control.
    EXPECT_EQ(otherBrush, brush);
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
    DestroyWindow(other);
    DeleteDC(dc);
  }
  INT element = COLOR_WINDOW;
  SetSysColors(1, &element, &saved);
}

// ---- text ---------------------------------------------------------------------

TEST_F(ConsoleWindowTest, AppendLineInsertsAtTheCaret) {
  auto console = Make("Append");
  console->AppendLine("first");
  console->AppendLine("second");
  EXPECT_EQ(EditText(*console), "first\r\nsecond\r\n");
  console->GoEnd();
  // "first\r\nsecond\r\n" is 5 + 2 + 6 + 2 = 15 characters, so the end is at 15.
  EXPECT_EQ(Caret(*console), 15u) << "the end is the empty line behind the last CR LF";
  console->GoHome();
  EXPECT_EQ(Caret(*console), 0u);
  SetCaret(*console, 7);  // start of "second"
  // AppendLine inserts at the caret, not at the end of the text.
  console->AppendLine("middle");
  EXPECT_EQ(EditText(*console), "first\r\nmiddle\r\nsecond\r\n");
  // A selection is replaced.
  SendMessageA(console->GetEditHwnd(), EM_SETSEL, 0, 5);
  console->AppendLine("one");
  // Selecting 0 to 5 replaces "first" with "one\r\n", and the old CR LF remains as an empty line.
  EXPECT_EQ(EditText(*console), "one\r\n\r\nmiddle\r\nsecond\r\n");
  console->Clear();
  EXPECT_EQ(EditText(*console), "");
  // A line longer than the old buffer goes in whole.
  const std::string longLine(1500, 'x');
  console->AppendLine(longLine.c_str());
  EXPECT_EQ(EditText(*console), longLine + "\r\n");
}

TEST_F(ConsoleWindowTest, AFirstLineStandsAsAppendLinePutsItAndIsPainted) {
  // The last constructor argument is a first line: it ends in CR LF, and the caret stands at 13,
  // after 4 spaces, 7 letters and CR LF.
  ConsoleWindow console(SW_SHOWNORMAL, "First line", 40, 40, 400, 300, nullptr, "    running");
  HWND edit = console.GetEditHwnd();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(IsWindowVisible(edit));
  RECT dirty{};
  // A false GetUpdateRect means nothing is left to paint in the control.
  EXPECT_FALSE(GetUpdateRect(edit, &dirty, FALSE)) << "the text was not painted when the constructor returned";
  EXPECT_EQ(EditText(console), "    running\r\n");
  EXPECT_EQ(Caret(console), 13u) << "the caret stands behind the line, as after AppendLine";
  console.AppendLine("next");
  EXPECT_EQ(EditText(console), "    running\r\nnext\r\n");
}

TEST_F(ConsoleWindowTest, BufferAndFileReplaceTheText) {
  auto console = Make("Buffer");
  console->AppendLine("old");
  MemoryBuffer buffer(64);
  buffer.AppendLine("Quad  Q1   1.5");
  buffer.AppendLine("Quad  Q2  -0.8");
  // SetTextFromBuffer replaces the old text rather than appending to it.
  console->SetTextFromBuffer(&buffer);
  EXPECT_EQ(EditText(*console), "Quad  Q1   1.5\r\nQuad  Q2  -0.8\r\n");

  const std::string path = guitest::CurrentDirectory() + "\\console-load.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("line one\nline two\r\n", f);
  std::fclose(f);
  console->LoadFile(path.c_str());
  // A bare LF in the file becomes CR LF in the control.
  EXPECT_EQ(EditText(*console), "line one\r\nline two\r\n");
  DeleteFileA(path.c_str());
  // The notice goes in at the caret.
  console->GoEnd();
  console->LoadFile(path.c_str());
  // The file was deleted, so the second load fails: the text stays as it was and the notice "File
  // Error" goes in at the caret, here the end.
  EXPECT_EQ(EditText(*console), "line one\r\nline two\r\nFile Error\r\n");
}

// An edit control that refuses texts above a length, as one short of
// memory does.
WNDPROC gUnderRefusing = nullptr;
// gUnderRefusing holds the control's previous procedure; RefusingEdit fails each WM_SETTEXT whose
// text is longer than gRefuseAbove and passes every other message on.
size_t gRefuseAbove = 0;
LRESULT CALLBACK RefusingEdit(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT && lParam && std::strlen(reinterpret_cast<const char*>(lParam)) > gRefuseAbove)
    return FALSE;
  return CallWindowProcA(gUnderRefusing, h, message, wParam, lParam);
}

TEST_F(ConsoleWindowTest, ACutBufferEndsAtALineBoundary) {
  // Rows of 51 bytes, each beginning with the letter that would answer a
  // question.
  auto rowsBuffer = [](int rows) {
    auto buffer = std::make_unique<MemoryBuffer>(4096);
    for (int i = 0; i < rows; ++i) {
      char row[64];
      // Each row is 6 characters of letter and number plus 43 of text, and with CR LF that makes
      // 51 bytes.
      std::snprintf(row, sizeof row, "S%05d Settings row that must not be an answer...", i);
      buffer->AppendLine(row);
    }
    return buffer;
  };
  struct Case {
    const char* what;
    size_t refuseAbove;
    size_t shown;
  } cases[] = {
      {"taken whole", 1000000, 1100 * 51},
      // 56100, then 50000 - 2000 and on to 44000 (inside row 863): the half
      // row goes.
      {"cut inside a row", 45000, 862 * 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto console = Make("Cut");
    HWND edit = console->GetEditHwnd();
    gRefuseAbove = c.refuseAbove;
    // Stacks RefusingEdit on top of the console's own subclass procedure; the end of each case
    // puts the console's procedure back.
    gUnderRefusing = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingEdit)));
    auto buffer = rowsBuffer(1100);
    ASSERT_EQ(buffer->GetLength(), 1100 * 51);
    console->SetTextFromBuffer(buffer.get());
    const std::string text = EditText(*console);
    // In the cut case, 862 rows are 43962 bytes, the most whole rows below the 44000 cut, since
    // 863 rows would need 44013.
    EXPECT_EQ(text.size(), c.shown);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    // The wait takes the user's key, not the first letter of half a row.
    console->GoEnd();
    // The driver types n after 200 ms while WaitForAnswer blocks this thread.
    GuiDriver driver;
    driver.Pause(200).Type("n");
    driver.Start();
    EXPECT_EQ(console->WaitForAnswer(), 'n');
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gUnderRefusing));
  }
}

// ---- the wait for an answer ---------------------------------------------------

TEST_F(ConsoleWindowTest, TypedAnswerEndsTheWaitAndStays) {
  auto console = Make("Answer");
  console->AppendLine("Updating FOR001.DAT [Y/N] ?");
  console->Focus();
  DWORD typedAt = 0;
  GuiDriver driver;
  // The key goes to the focused window, and the time is noted so that the delay before the wait
  // returns can be measured.
  driver.Pause(300).Do("type y", [&] {
    typedAt = GetTickCount();
    PostMessageA(GetFocus(), WM_CHAR, 'y', 1);
  });
  driver.Start();
  const char answer = console->WaitForAnswer();
  const DWORD took = GetTickCount() - typedAt;
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_EQ(answer, 'y');
  EXPECT_NE(typedAt, 0u);
  EXPECT_LT(took, 1000u) << "the last line is polled in short steps";
  // The answer stays in the text after the question's CR LF, and the console stays open.
  EXPECT_EQ(EditText(*console), "Updating FOR001.DAT [Y/N] ?\r\ny");
  EXPECT_EQ(console->IsDestroyed(), 0);
}

// A key that writes no character answers by itself: Escape closes a table
// ("another key closes it"), and Backspace cannot join the empty answer
// line to the line above, whose first letter would then be the answer.
TEST_F(ConsoleWindowTest, AKeyThatWritesNoCharacterIsTheAnswer) {
  const struct {
    UINT key;
    char answer;
  } cases[] = {{VK_ESCAPE, 27}, {VK_RETURN, '\r'}, {VK_BACK, '\b'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto console = Make("Keys");
    console->AppendLine("S1       1200");
    console->GoEnd();
    bool returned = false;
    GuiDriver driver;
    driver.Pause(200).Key(c.key).Pause(1000).Do("end a wait the key did not end", [&] {
      if (!returned) SendMessageA(console->GetHwnd(), WM_CLOSE, 0, 0);
    });
    driver.Start();
    EXPECT_EQ(console->WaitForAnswer(), c.answer);
    returned = true;
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    if (console->IsDestroyed()) continue;
    EXPECT_EQ(EditText(*console), "S1       1200\r\n") << "the key changed the text";
  }
  // Outside a wait the same keys edit the text as ever.
  auto console = Make("Keys");
  console->AppendLine("line");
  console->GoEnd();
  GuiDriver driver;
  driver.Key(VK_BACK).Pause(100);
  driver.Start();
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  // Outside a wait a single Backspace removes the trailing CR LF, leaving "line".
  EXPECT_EQ(EditText(*console), "line");
}

// Held, typing changes nothing of the text: characters, Backspace, Delete,
// a paste by Ctrl+V or Shift+Insert; the console's own Ctrl keys still act.
TEST_F(ConsoleWindowTest, HeldTypingLeavesTheTextAlone) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Puts "pasted" with its terminating zero on the clipboard, so that the held Ctrl+V and
  // Shift+Insert have something to paste.
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 7);
  std::memcpy(GlobalLock(text), "pasted", 7);
  GlobalUnlock(text);
  SetClipboardData(CF_TEXT, text);
  CloseClipboard();
  auto console = Make("Held");
  console->AppendLine("QA   set to   1752");
  console->GoEnd();
  console->HoldTyping(true);
  GuiDriver driver;
  driver.Type("xy").Key(VK_BACK).Key(VK_RETURN).Key(VK_DELETE).Key('V', true).Key(VK_INSERT, false, true);
  // Home moves the caret away, and Ctrl+E must still bring it back to the end while typing is
  // held.
  driver.Key(VK_HOME).Key('E', true).Pause(150);
  driver.Start();
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_EQ(EditText(*console), "QA   set to   1752\r\n");
  EXPECT_EQ(Caret(*console), static_cast<DWORD>(EditText(*console).size())) << "Ctrl+E went to the end";
  console->HoldTyping(false);
  GuiDriver after;
  // Once typing is released, a typed z answers a wait again.
  after.Pause(100).Type("z");
  after.Start();
  EXPECT_EQ(console->WaitForAnswer(), 'z');
  EXPECT_TRUE(after.Finish()) << after.Report();
}

TEST_F(ConsoleWindowTest, CtrlYDuringAWaitClosesAndReturnsZero) {
  // Made with new, since the object outlives its window after Ctrl+Y and is deleted by hand at the
  // end.
  auto* console = new ConsoleWindow(SW_SHOWNORMAL, "Wait", 40, 40, 400, 300);
  console->AppendLine("Updating FOR001.DAT [Y/N] ?");
  console->Focus();
  HWND window = console->GetHwnd();
  GuiDriver driver;
  driver.Pause(200).Key('Y', true);
  driver.Start();
  // Ctrl+Y during the wait closes the console, and the wait returns 0.
  EXPECT_EQ(console->WaitForAnswer(), 0);
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_EQ(console->IsDestroyed(), 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(console->GetHwnd(), nullptr);
  // LiveCount back at its start shows the edit control was released.
  EXPECT_EQ(ConsoleWindow::LiveCount(), liveBefore);
  // A closed console ignores everything.
  console->AppendLine("too late");
  console->Clear();
  console->GoEnd();
  console->GoHome();
  console->Focus();
  MemoryBuffer buffer(16);
  buffer.AppendLine("x");
  console->SetTextFromBuffer(&buffer);
  console->LoadFile("missing.txt");
  // The actions must return on the closed console without opening any dialog, since no driver is
  // running to answer one.
  console->CopyToClipboard();
  console->SaveToFile();
  console->Print();
  EXPECT_EQ(console->WaitForAnswer(), 0);
  delete console;
}

// Every road of closing ends the window the same way: released, destroyed,
// the wait ended; the object stays for its holder.
TEST_F(ConsoleWindowTest, EveryRoadOfClosingEndsTheWindowAlike) {
  for (const CloseRoad& road : CloseRoads()) {
    auto console = Make(road.name);
    HWND window = console->GetHwnd();
    road.close(window, console->GetEditHwnd());
    Pump();
    EXPECT_EQ(console->IsDestroyed(), 1) << road.name;
    EXPECT_FALSE(IsWindow(window)) << road.name << ": no empty frame stays";
    EXPECT_EQ(console->GetEditHwnd(), nullptr) << road.name;
    const DWORD start = GetTickCount();
    // On a closed console the wait returns 0 at once, timed against one second.
    EXPECT_EQ(console->WaitForAnswer(), 0) << road.name;
    EXPECT_LT(GetTickCount() - start, 1000u) << "the wait on a closed console returns at once";
  }
}

// ---- Ctrl keys and the system menu ---------------------------------------------

TEST_F(ConsoleWindowTest, CtrlKeysActOnceAtKeyReleaseAndLeaveNoCharacter) {
  auto console = Make("Keys");
  HWND edit = console->GetEditHwnd();
  console->AppendLine("abc");
  console->AppendLine("def");
  const std::string text = "abc\r\ndef\r\n";

  // Ctrl+H: a backspace would eat the last CR LF.
  CtrlKeyDown(edit, 'H');
  EXPECT_EQ(EditText(*console), text);
  // 10 is the end of "abc\r\ndef\r\n", where AppendLine left the caret; after key-down the caret
  // has not moved yet.
  EXPECT_EQ(Caret(*console), 10u) << "Ctrl+H acted on key-down";
  CtrlKeyUp(edit, 'H');
  EXPECT_EQ(Caret(*console), 0u);
  EXPECT_EQ(EditText(*console), text);

  CtrlKeyDown(edit, 'E');
  EXPECT_EQ(Caret(*console), 0u) << "Ctrl+E acted on key-down";
  CtrlKeyUp(edit, 'E');
  EXPECT_EQ(Caret(*console), 10u);
  EXPECT_EQ(EditText(*console), text);

  // Ctrl+C copies the whole text, not the edit control's selection.
  SetClipboardText("");
  SendMessageA(edit, EM_SETSEL, 0, 3);
  CtrlKeyDown(edit, 'C');
  // Right after key-down the clipboard still reads "<no text>", the value ClipboardText gives for
  // the emptied clipboard.
  EXPECT_EQ(ClipboardText(), "<no text>") << "Ctrl+C acted on key-down";
  CtrlKeyUp(edit, 'C');
  EXPECT_EQ(ClipboardText(), text);
  // The copy leaves the caret and the text as they were.
  EXPECT_EQ(Caret(*console), 10u);
  EXPECT_EQ(EditText(*console), text);

  // A clipboard that another program holds open takes nothing: the user
  // is told, and the clipboard keeps what it had.
  SetClipboardText("before");
  {
    // The holder keeps the clipboard open for its scope, and CtrlKey presses and releases Ctrl+C
    // meanwhile.
    guitest::ClipboardHolder holder;
    ASSERT_TRUE(holder.Held());
    CtrlKey(edit, 'C');
  }
  EXPECT_EQ(ClipboardText(), "before");
  ASSERT_EQ(gReports.size(), 1u);
  // Exactly one report, with this wording, is expected.
  EXPECT_EQ(gReports[0], "Unable to copy the text to the clipboard: another program holds it");
  gReports.clear();

  // The edit control's own Ctrl keys and plain typing still work.
  SetClipboardText("XYZ");
  // Ctrl+V is not one of the console's keys, so the control pastes at the caret, the end.
  CtrlKey(edit, 'V');
  EXPECT_EQ(EditText(*console), text + "XYZ");
  PostMessageA(edit, WM_CHAR, 'q', 1);
  Pump();
  EXPECT_EQ(EditText(*console), text + "XYZq");
  // Without Ctrl, the letters are plain keys.
  PostMessageA(edit, WM_KEYDOWN, 'H', KeyData('H', false));
  PostMessageA(edit, WM_KEYUP, 'H', KeyData('H', true));
  Pump();
  EXPECT_EQ(EditText(*console), text + "XYZqh");
}

TEST_F(ConsoleWindowTest, CtrlFOpensTheSaveDialogOnceAndCancelWritesNothing) {
  auto console = Make("Save cancel");
  console->AppendLine("kept");
  HWND edit = console->GetEditHwnd();
  // Key-down opens no dialog; the dialog is modal inside the key-up, so the driver must already be
  // running to cancel it.
  CtrlKeyDown(edit, 'F');
  EXPECT_EQ(guitest::FindDialog("Save file"), nullptr) << "Ctrl+F acted on key-down";
  const std::string before = guitest::CurrentDirectory();
  int dialogs = 0;
  GuiDriver driver;
  driver.WaitDialog("Save file").Do("count", [&] { ++dialogs; }).Command(IDCANCEL).WaitGone();
  driver.Start();
  CtrlKeyUp(edit, 'F');  // the dialog runs inside this
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  Pump();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(guitest::FindDialog("Save file"), nullptr);
  // The current folder is unchanged, and the caret returns to the end of "kept\r\n", at 6.
  EXPECT_EQ(guitest::CurrentDirectory(), before);
  EXPECT_EQ(EditText(*console), "kept\r\n");
  EXPECT_EQ(Caret(*console), 6u);
}

TEST_F(ConsoleWindowTest, SaveWritesTheLinesAndKeepsTheCurrentDirectory) {
  const std::string start = guitest::CurrentDirectory();
  const std::string folder = start + "\\console-saved";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string path = folder + "\\table.lis";
  DeleteFileA(path.c_str());

  auto console = Make("Save");
  console->AppendLine("Quad  Q1   1.5");
  console->AppendLine("Quad  Q2  -0.8");
  // The n typed after the last CR LF forms an unfinished last line, which the save leaves out.
  PostMessageA(console->GetEditHwnd(), WM_CHAR, 'n', 1);  // a typed answer on the last line
  Pump();
  GuiDriver driver;
  driver.WaitDialog("Save file")
      .Do("name the file", [&] { TypeFileName(driver.Current(), path); })
      .Command(IDOK)
      .WaitGone();
  driver.Start();
  // Posted rather than sent, so that the dialog runs inside Pump while the driver fills it in.
  PostMessageA(console->GetHwnd(), WM_SYSCOMMAND, ConsoleWindow::kToFile, 0);
  Pump();
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_EQ(ReadFileBytes(path), "Quad  Q1   1.5\r\nQuad  Q2  -0.8\r\n") << "the last line is not saved";
  EXPECT_EQ(guitest::CurrentDirectory(), start) << "the dialog left its folder current";
  EXPECT_TRUE(gReports.empty());

  // Saving over it again asks first; No keeps the old file.
  console->Clear();
  console->AppendLine("new text");
  GuiDriver again;
  again.WaitDialog("Save file")
      .Do("name the file", [&] { TypeFileName(again.Current(), path); })
      .Command(IDOK)
      .WaitFor("the question", [] {
        HWND box = guitest::FindDialog(nullptr);
        return box && guitest::FindChild(box, "Button", "&No") ? box : nullptr;
      })
      .Do("answer No", [&] { PostMessageA(again.Current(), WM_COMMAND, IDNO, 0); })
      .WaitDialog("Save file")
      .Command(IDCANCEL)
      .WaitGone();
  again.Start();
  console->SaveToFile();
  EXPECT_TRUE(again.Finish()) << again.Report();
  EXPECT_EQ(ReadFileBytes(path), "Quad  Q1   1.5\r\nQuad  Q2  -0.8\r\n");
  DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST_F(ConsoleWindowTest, SystemMenuCommandsRunTheirActions) {
  auto console = Make("Menu");
  console->AppendLine("one");
  console->AppendLine("two");
  HWND window = console->GetHwnd();
  SendMessageA(window, WM_SYSCOMMAND, ConsoleWindow::kHome, 0);
  EXPECT_EQ(Caret(*console), 0u);
  SendMessageA(window, WM_SYSCOMMAND, ConsoleWindow::kEnd, 0);
  // 10 is the end of "one\r\ntwo\r\n".
  EXPECT_EQ(Caret(*console), 10u);
  SetClipboardText("");
  SendMessageA(window, WM_SYSCOMMAND, ConsoleWindow::kToClipboard, 0);
  EXPECT_EQ(ClipboardText(), "one\r\ntwo\r\n");
  // Other system commands keep their default processing.
  SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(window));
  SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(window));
  // Close from the menu or the close box.
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(console->IsDestroyed(), 1);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(ConsoleWindowTest, GreyedCloseIsRefusedButCtrlYCloses) {
  auto console = Make("Greyed");
  HWND window = console->GetHwnd();
  // With Close greyed, both SC_CLOSE and a plain WM_CLOSE are refused, and the edit control stays.
  console->DisableClose();
  UINT state = GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND);
  EXPECT_TRUE(state & MF_GRAYED);
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageA(window, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(console->IsDestroyed(), 0) << "neither the menu's Close nor a WM_CLOSE";
  EXPECT_NE(console->GetEditHwnd(), nullptr);
  CtrlKey(console->GetEditHwnd(), 'Y');
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(console->IsDestroyed(), 1);
}

TEST_F(ConsoleWindowTest, SeveralConsolesCloseInAnyOrder) {
  std::vector<std::unique_ptr<ConsoleWindow>> consoles;
  for (int i = 0; i < 3; ++i) consoles.push_back(Make(("Console " + std::to_string(i)).c_str()));
  EXPECT_EQ(ConsoleWindow::LiveCount(), liveBefore + 3);
  // Closing the middle console by Ctrl+Y and the first by the menu each lowers LiveCount by one.
  CtrlKey(consoles[1]->GetEditHwnd(), 'Y');
  EXPECT_EQ(ConsoleWindow::LiveCount(), liveBefore + 2);
  SendMessageA(consoles[0]->GetHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(ConsoleWindow::LiveCount(), liveBefore + 1);
  // The last one still has its Ctrl keys.
  consoles[2]->AppendLine("still here");
  CtrlKey(consoles[2]->GetEditHwnd(), 'H');
  EXPECT_EQ(Caret(*consoles[2]), 0u);
  EXPECT_EQ(EditText(*consoles[2]), "still here\r\n");
  // Deleting the last open console brings the count back to its start.
  consoles[2].reset();
  EXPECT_EQ(ConsoleWindow::LiveCount(), liveBefore);
  // A console made after all were closed subclasses its edit control again.
  auto later = Make("Later");
  later->AppendLine("x");
  CtrlKey(later->GetEditHwnd(), 'H');
  EXPECT_EQ(Caret(*later), 0u);
  EXPECT_EQ(EditText(*later), "x\r\n");
  later.reset();
  consoles.clear();  // deleting released consoles is safe
}

// ---- printing -------------------------------------------------------------------

TEST_F(ConsoleWindowTest, CtrlPPrints55LinesThenThe56thOnASecondPage) {
  const std::string file = PrinterFile();
  ASSERT_FALSE(file.empty()) << "KV_PRINTER_FILE is not set: no printer in the Wine session";
  DeleteFileA(file.c_str());
  DeleteFileA("console-printed.ps");
  auto console = Make("Print");
  std::string rows;
  for (int i = 1; i <= 55; ++i) {
    char row[16];
    std::snprintf(row, sizeof row, "row %03d", i);
    rows += std::string(row) + "\r\n";
  }
  // 55 lines with CR LF and a 56th without one make 56 lines: the first page takes 55, so the 56th
  // opens a second page.
  rows += "row 056";  // the 56th line is the last one, without CR LF
  SetWindowTextA(console->GetEditHwnd(), rows.c_str());
  ASSERT_EQ(SendMessageA(console->GetEditHwnd(), EM_GETLINECOUNT, 0, 0), 56);

  HWND edit = console->GetEditHwnd();
  CtrlKeyDown(edit, 'P');
  // The 300 ms after key-down leave time for a job that must not start yet.
  Sleep(300);
  EXPECT_FALSE(FileExists(file)) << "Ctrl+P acted on key-down";
  CtrlKeyUp(edit, 'P');
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  // After printing the console must be enabled again, with its text unchanged.
  EXPECT_TRUE(IsWindowEnabled(console->GetHwnd())) << "the job leaves the console disabled";
  EXPECT_EQ(EditText(*console), rows) << "Ctrl+P typed a character";
  // In this build the job is named "Output of Data Listing from KALV".
  const std::string job = WaitForJob(file, "Output of Data Listing from KALV");
  ASSERT_FALSE(job.empty()) << "the job did not reach " << file;
  EXPECT_NE(job.find("%%Pages: 2"), std::string::npos);
  // Ghostscript reads the pages' text after this program.
  FILE* out = std::fopen("console-printed.ps", "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(job.data(), 1, job.size(), out);
  std::fclose(out);
}

TEST_F(ConsoleWindowTest, EmptyConsolePrintsOnePage) {
  const std::string file = PrinterFile();
  ASSERT_FALSE(file.empty());
  DeleteFileA(file.c_str());
  auto console = Make("Print empty");
  SendMessageA(console->GetHwnd(), WM_SYSCOMMAND, ConsoleWindow::kToPrinter, 0);
  const std::string job = WaitForJob(file, "Output of Data Listing from KALV");
  ASSERT_FALSE(job.empty());
  EXPECT_NE(job.find("%%Pages: 1"), std::string::npos);
  // Printing an empty console still gives one page, and no current printer is left behind.
  EXPECT_EQ(GetCurrentPrinter(), nullptr);
}

TEST_F(ConsoleWindowTest, UnusablePrinterIsReportedAndTheConsoleStaysUsable) {
  char saved[1024] = "";
  const bool had = GetProfileStringA("windows", "Device", "", saved, sizeof saved) > 0;
  // The profile's Device entry names a printer that does not exist; it is restored afterwards, or
  // removed when there was none, since a null string deletes the entry.
  WriteProfileStringA("windows", "Device", "NoSuchPrinter");
  auto console = Make("No printer");
  console->AppendLine("text");
  console->Print();
  WriteProfileStringA("windows", "Device", had ? saved : nullptr);
  EXPECT_FALSE(gReports.empty()) << "the printer entry was not reported";
  EXPECT_TRUE(IsWindowEnabled(console->GetHwnd()));
  EXPECT_EQ(GetCurrentPrinter(), nullptr);
  // The caret is back at the end of "text\r\n", at 6.
  EXPECT_EQ(Caret(*console), 6u);
}

}  // namespace
