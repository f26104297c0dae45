// The beam-line plot while its command waits: keys, Close, the popup and
// system menu items, printing, the clipboard copy, and the element and beam
// information dialogs of a right click.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BeamInfoDialog.h"
#include "BeamLinePlotWindow.h"
#include "DisplayParameters.h"
#include "ElementInfoDialog.h"
#include "EnvelopeDataSet.h"
#include "ClipboardHolder.h"
#include "GuiDriver.h"
#include "GuiTest.h"
#include "MessagePump.h"
#include "RunFixture.h"
#include "../../../../winlib/tests/TestFiles.h"

using fixtures::TempFile;
using runfixture::Beam;
using runfixture::Rec;

namespace {

using DP = DisplayParameters;

// A run from 0 to 10 m: a quadrupole QA ending at 4 m (length 0.5, field
// 12.3456, aperture 3) and a drift to 10 m.
Rec Quad() {
  // Type 5 card ending at z = 4 m. Words 2, 3 and 4 carry the length, field and aperture that the
  // element dialog shows in items 7502 to 7504 and that the change callback reports as length,
  // newField and fourth.
  Rec r = Beam(5, 4.0f, 30.0f, 20.0f, "QA");
  r.words.push_back({2, 0.5f});
  r.words.push_back({3, 12.3456f});
  r.words.push_back({4, 3.0f});
  return r;
}

// The quadrupole sits between a start record at 0 m and an end record at 10 m; the default
// argument lets a test pass a quadrupole with another label.
std::vector<Rec> QuadLine(Rec quad = Quad()) { return {Beam(1, 0.0f, 40.0f, 25.0f), quad, Beam(3, 10.0f, 40.0f, 25.0f)}; }

// Members initialise in declaration order, so run and deck write their files before set's
// constructor reads them.
struct Plot {
  TempFile run;
  // The title sits between slashes in the deck; the clipboard test expects GetTitle to return it
  // without them.
  TempFile deck{"IPLOT001.DAT", "/TITLE OF THE RUN/\r\n"};
  EnvelopeDataSet set;
  float values[DP::kCount];
  BeamLinePlotWindow* window = nullptr;
  explicit Plot(int32_t printerColour = 0, const std::vector<Rec>& line = QuadLine())
      : run("IPLOT002.DAT", runfixture::File(line)), set("IPLOT002.DAT", "", "IPLOT001.DAT") {
    // Defaults first, then the z range is pinned to the run's 0 to 10 m, so a click at 3/10 of the
    // client width means z = 3 m.
    std::memcpy(values, DP::kDefaults, sizeof values);
    values[DP::ZMIN] = 0.0f;
    values[DP::ZMAX] = 10.0f;
    window = new BeamLinePlotWindow(SW_SHOWNORMAL, "the run", 0, 0, 640, 480, nullptr, &set, nullptr, values, 1,
                                    printerColour, 1);
    // Paints the plot once before any driver steps run.
    UpdateWindow(window->GetHwnd());
  }
  ~Plot() { delete window; }
  HWND Hwnd() const { return window->GetHwnd(); }
  // Clicks are placed as fractions of this width so that they map to known z positions.
  int ClientWidth() const {
    RECT r{};
    GetClientRect(Hwnd(), &r);
    return r.right;
  }
};

// "#32770" is the system dialog class, so this finds the element and beam dialogs.
HWND TopDialog() { return guitest::FindTopWindow("#32770", nullptr); }

// Runs WaitForKey with the driver's steps inside it.
int32_t Wait(Plot& plot, guitest::GuiDriver& d) {
  // The steps must be started before WaitForKey blocks, because they run while the wait pumps
  // messages. Finish then reports whether every step ran.
  d.Start();
  int32_t key = plot.window->WaitForKey();
  EXPECT_TRUE(d.Finish()) << d.Report();
  return key;
}

TEST(PlotWait, AKeyCloseOrTheCloseBoxEndsTheWaitAndTheWindowStays) {
  Plot plot;
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    int32_t key;
  } cases[] = {{"a key", WM_KEYDOWN, 'X', 'X'},
               {"Enter", WM_KEYDOWN, VK_RETURN, 13},
               {"the popup's Close", WM_COMMAND, 103, 13},
               {"the close box", WM_SYSCOMMAND, SC_CLOSE, 13}};
  for (const Case& c : cases) {
    guitest::GuiDriver d;
    d.SetCurrent(plot.Hwnd());
    d.Pause(200).Post(c.message, c.wParam, 0);
    EXPECT_EQ(Wait(plot, d), c.key) << c.what;
    // The wait ends but the window and its resources stay, so one plot serves every case.
    EXPECT_TRUE(IsWindow(plot.Hwnd())) << c.what;
    EXPECT_FALSE(plot.window->ResourcesReleased()) << c.what;
  }
  // "No Action" does nothing; the wait goes on until a key.
  guitest::GuiDriver d;
  d.SetCurrent(plot.Hwnd());
  // 7062 is the popup's No Action item; a key code of 0 shows the wait has not ended after 400 ms.
  d.Post(WM_COMMAND, 7062, 0).Pause(400).Expect("still waiting", [&] { return plot.window->GetKeyCode() == 0; });
  d.Post(WM_KEYDOWN, 'Q', 0);
  EXPECT_EQ(Wait(plot, d), 'Q');
}

TEST(PlotWait, TheSystemMenuAndThePopupHoldThePlotsItems) {
  Plot plot;
  HMENU system = GetSystemMenu(plot.Hwnd(), FALSE);
  // MenuState gives 0xFFFFFFFF for an absent item, so each id must exist in the system menu; 108
  // is the print item used below.
  for (UINT id : {108u, 1108u, 104u}) EXPECT_NE(guitest::MenuState(system, id), 0xFFFFFFFFu) << id;
  // A left click tracks the popup menu; Escape ends it without a choice.
  guitest::GuiDriver d;
  // "#32768" is the popup menu window class; the driver waits for it before EndMenu closes it with
  // no choice.
  d.Do("click", [&] { PostMessageA(plot.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100)); })
      .WaitWindow("#32768", nullptr)
      .Do("leave the menu", [] { EndMenu(); })
      .Pause(200)
      .Do("end", [&] { PostMessageA(plot.Hwnd(), WM_KEYDOWN, 'Q', 0); });
  EXPECT_EQ(Wait(plot, d), 'Q');
}

using guitest::PrinterFile;

using testfiles::ReadAll;

bool JobDone(const std::string& text) {
  // The job file is written over time, so it counts as done only once both the title comment and
  // the end marker are present.
  return text.find("%%Title: Output of Graphic Data from KALV\n") != std::string::npos &&
         text.find("%%EOF") != std::string::npos;
}

std::string WaitForJob(const std::string& path) {
  // Polls for up to 600 * 100 ms = 60 s, pumping messages between reads so the plot can go on
  // printing; gives an empty string on timeout.
  for (int i = 0; i < 600; ++i) {
    std::string text = ReadAll(path);
    if (JobDone(text)) return text;
    SleepPumping(100);
  }
  return std::string();
}

TEST(PlotOutput, PAsAKeyPrintsAndEndsTheMenuItemPrintsAndStays) {
  const std::string file = PrinterFile();
  ASSERT_FALSE(file.empty()) << "KV_PRINTER_FILE is not set: no printer in the Wine session";
  Plot plot;
  // Deleting first keeps an earlier job from satisfying JobDone.
  DeleteFileA(file.c_str());
  {
    guitest::GuiDriver d;
    d.SetCurrent(plot.Hwnd());
    // Menu item 108 prints but keeps the wait going, whereas the P key below prints and ends it
    // with 'P'.
    d.Post(WM_COMMAND, 108, 0).Until("the job is done", [&] { return JobDone(ReadAll(file)); });
    d.Expect("the display still waits", [&] { return plot.window->GetKeyCode() == 0; });
    d.Post(WM_KEYDOWN, 'Q', 0);
    EXPECT_EQ(Wait(plot, d), 'Q');
  }
  // The plot must be enabled again once the job is done.
  EXPECT_TRUE(IsWindowEnabled(plot.Hwnd())) << "the job left the plot disabled";
  DeleteFileA(file.c_str());
  guitest::GuiDriver d;
  d.SetCurrent(plot.Hwnd());
  d.Post(WM_KEYDOWN, 'P', 0);
  EXPECT_EQ(Wait(plot, d), 'P');
  const std::string job = WaitForJob(file);
  ASSERT_FALSE(job.empty()) << "P did not print";
  EXPECT_NE(job.find("%%Pages: 1"), std::string::npos);
}

std::vector<std::string> gReports;
// Stands in for the user's answer to an error report; returning IDOK lets the code go on as if the
// message was acknowledged.
int32_t CollectReport(const std::string& text, const std::string&) {
  gReports.push_back(text);
  return IDOK;
}

// F into a file that cannot be written: the printer says which and why, the
// display stays for another try, and no file of that name is made. Into a
// file that can, F prints it whole and ends the display.
TEST(PlotOutput, FIntoAFileThatCannotBeWrittenSaysSoAndTheDisplayStays) {
  Plot plot;
  gReports.clear();
  // Routes error reports into gReports until it is reset to nullptr at the end of the test.
  SetErrorSink(CollectReport);
  // nofiles: a link the build makes to /dev/pts, where no file can be made.
  const std::string refused =
      guitest::CurrentDirectory() + "\\nofiles\\kvplot-" + std::to_string(GetCurrentProcessId()) + ".ps";
  {
    guitest::GuiDriver d(60000);
    d.SetCurrent(plot.Hwnd());
    // 1148 is the file name edit of the Print to File dialog and 1 is IDOK.
    d.Post(WM_KEYDOWN, 'F', 0).WaitDialog("Print to File").SetItemText(1148, refused).Click(1).WaitGone();
    d.Until("the failure is said", [] { return !gReports.empty(); });
    d.Pause(300).Expect("the display still waits", [&] { return plot.window->GetKeyCode() == 0; });
    d.Do("a key ends it", [&] { PostMessageA(plot.Hwnd(), WM_KEYDOWN, 'Q', 0); });
    EXPECT_EQ(Wait(plot, d), 'Q');
  }
  ASSERT_EQ(gReports.size(), 1u);
  // rfind at position 0 tests only the prefix, since the reason after the colon comes from the
  // system.
  EXPECT_EQ(gReports[0].rfind("Unable to write the print file " + refused + ": ", 0), 0u) << gReports[0];
  // A failed print must leave no file of that name behind.
  EXPECT_EQ(GetFileAttributesA(refused.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(IsWindowEnabled(plot.Hwnd()));

  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  // The process id in the name keeps concurrent runs from sharing a file.
  const std::string good = std::string(temp) + "kvplot-" + std::to_string(GetCurrentProcessId()) + ".ps";
  DeleteFileA(good.c_str());
  gReports.clear();
  guitest::GuiDriver d(60000);
  d.SetCurrent(plot.Hwnd());
  d.Post(WM_KEYDOWN, 'F', 0).WaitDialog("Print to File").SetItemText(1148, good).Click(1).WaitGone();
  EXPECT_EQ(Wait(plot, d), 'F');
  SetErrorSink(nullptr);
  EXPECT_TRUE(gReports.empty());
  // Wait returns only after the file is written in full, so no polling is needed here.
  EXPECT_TRUE(JobDone(ReadAll(good))) << "the file is whole when the display ends";
  DeleteFileA(good.c_str());
}

// Metafile parameters are 16-bit words. TEXTOUT has the count in word 0 and the text from word 1.
// EXTTEXTOUT has y, x, count and options, then a four-word rectangle only when clipped or opaque,
// so the text starts at word 8 rather than 4. Returning 1 keeps the enumeration going.
int CALLBACK CollectTexts(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  auto* texts = reinterpret_cast<std::vector<std::string>*>(data);
  if (record->rdFunction == META_TEXTOUT) {
    WORD n = record->rdParm[0];
    texts->push_back(std::string(reinterpret_cast<const char*>(&record->rdParm[1]), n));
  } else if (record->rdFunction == META_EXTTEXTOUT) {
    WORD n = record->rdParm[2];
    WORD options = record->rdParm[3];
    const char* s = reinterpret_cast<const char*>(&record->rdParm[(options & (ETO_CLIPPED | ETO_OPAQUE)) ? 8 : 4]);
    texts->push_back(std::string(s, n));
  }
  return 1;
}

TEST(PlotOutput, CAsAKeyPutsTheTitledPlotOnTheClipboard) {
  Plot plot;
  // The clipboard is emptied first, so any picture found afterwards comes from C.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  guitest::GuiDriver d;
  d.SetCurrent(plot.Hwnd());
  d.Post(WM_KEYDOWN, 'C', 0);
  EXPECT_EQ(Wait(plot, d), 'C');
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_METAFILEPICT);
  ASSERT_NE(data, nullptr) << "no metafile on the clipboard";
  auto* picture = static_cast<METAFILEPICT*>(GlobalLock(data));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
  std::vector<std::string> texts;
  HDC screen = GetDC(nullptr);
  // EnumMetaFile needs a device context; a screen DC serves because the records are only read, not
  // kept.
  EnumMetaFile(screen, picture->hMF, CollectTexts, reinterpret_cast<LPARAM>(&texts));
  ReleaseDC(nullptr, screen);
  GlobalUnlock(data);
  CloseClipboard();
  ASSERT_STREQ(plot.set.GetTitle(), "TITLE OF THE RUN");
  bool title = false, label = false;
  for (const std::string& t : texts) {
    if (t == "TITLE OF THE RUN") title = true;
    if (t == "Q") label = true;
  }
  EXPECT_TRUE(label) << "the element labels are drawn";
  EXPECT_TRUE(title) << "the run title is drawn";
}

// A clipboard that another program holds open takes no picture: the user is
// told, rather than left to paste an older one.
TEST(PlotOutput, ACopyThatIsNotMadeIsSaid) {
  Plot plot;
  gReports.clear();
  SetErrorSink(CollectReport);
  {
    // The holder keeps the clipboard open through the whole wait and lets it go at the end of the
    // scope.
    guitest::ClipboardHolder holder;
    ASSERT_TRUE(holder.Held());
    guitest::GuiDriver d;
    d.SetCurrent(plot.Hwnd());
    d.Post(WM_KEYDOWN, 'C', 0);
    EXPECT_EQ(Wait(plot, d), 'C');
  }
  SetErrorSink(nullptr);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0], "Unable to copy the plot to the clipboard: another program holds the clipboard");
}

// ---- the element dialog ------------------------------------------------------

struct Change {
  int32_t calls = 0, type = 0, occurrence = -1;
  float length = 0, field = 0, fourth = 0;
  std::string label;
};
Change gChange;
// A plain function is used as the callback, so it records into a global that each test resets.
void RecordChange(const BeamLinePlotWindow::ElementEdit& edit) {
  ++gChange.calls;
  gChange.type = edit.type;
  gChange.occurrence = edit.occurrence;
  gChange.length = edit.length;
  gChange.field = edit.newField;
  gChange.fourth = edit.fourth;
  gChange.label = edit.label;
}

class ElementDialog : public ::testing::Test {
protected:
  void SetUp() override {
    // TearDown removes the callback, so later tests cannot write into gChange.
    gChange = Change();
    BeamLinePlotWindow::SetFieldChange(RecordChange);
  }
  void TearDown() override { BeamLinePlotWindow::SetFieldChange(nullptr); }
  // A right click at client x, the steps run in the dialog, then a key ends
  // the wait unless the dialog did.
  int32_t RightClick(Plot& plot, int x, guitest::GuiDriver& d) {
    // The click is queued before the wait starts, so the window handles it inside WaitForKey. "End
    // the wait" runs after the dialog steps and posts Q only if no key code is set yet, since New
    // Run ends the wait itself.
    PostMessageA(plot.Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, 200));
    d.Do("end the wait", [&plot] {
      if (plot.window->GetKeyCode() == 0) PostMessageA(plot.Hwnd(), WM_KEYDOWN, 'Q', 0);
    });
    return Wait(plot, d);
  }
};

TEST_F(ElementDialog, ShowsTheElementAtTheClickAndANewFieldGoesToTheDeck) {
  Plot plot;
  std::string caption, position, length, field, aperture;
  guitest::GuiDriver d;
  d.WaitFor("the element dialog", TopDialog)
      .Do("read it", [&] {
        HWND w = d.Current();
        caption = guitest::TextOf(w);
        position = guitest::ItemText(w, 7501);
        length = guitest::ItemText(w, 7502);
        field = guitest::ItemText(w, 7503);
        aperture = guitest::ItemText(w, 7504);
      })
      .Expect("the edit has the focus", [&] { return GetFocus() == GetDlgItem(d.Current(), 7505); })
      .SetItemText(7505, "9.5")
      .Click(IDOK)
      .WaitGone();
  // z = 3 m: the quadrupole ending at 4 m is the first element at z or beyond.
  EXPECT_EQ(RightClick(plot, plot.ClientWidth() * 3 / 10, d), 'Q');
  EXPECT_NE(caption.find("QA"), std::string::npos) << caption;
  EXPECT_NE(position.find("4.0000"), std::string::npos) << position;
  EXPECT_NE(length.find("0.5000"), std::string::npos) << length;
  EXPECT_NE(field.find("12.34560"), std::string::npos) << field;
  EXPECT_NE(aperture.find("3.00"), std::string::npos) << aperture;
  // Only kNewValue is set, because neither New Run nor New Reference was checked.
  EXPECT_EQ(plot.window->GetResultFlags(), ElementInfoDialog::kNewValue);
  ASSERT_EQ(gChange.calls, 1);
  EXPECT_EQ(gChange.type, 5);
  EXPECT_FLOAT_EQ(gChange.length, 0.5f);
  EXPECT_FLOAT_EQ(gChange.field, 9.5f);
  EXPECT_FLOAT_EQ(gChange.fourth, 3.0f);
  EXPECT_EQ(gChange.label, "QA");
}

// The deck's card is found by the whole label, a blank inside too, and by
// its own type: an electrostatic quadrupole is a card 5.
TEST_F(ElementDialog, TheCardIsSoughtByTheWholeLabelAndTheDecksType) {
  struct Case {
    const char* why;
    std::vector<Rec> line;
    int32_t type;
    const char* label;
  };
  Rec blank = Quad();
  // The trailing blank is expected to be dropped and the inner one kept, so the card is sought as
  // "Q A".
  blank.label = "Q A ";
  Rec electrostatic = Quad();
  electrostatic.label = "QE  ";
  const Case cases[] = {
      {"a label holding a blank", QuadLine(blank), 5, "Q A"},
      {"an electrostatic quadrupole", {Beam(1, 0.0f, 40.0f, 25.0f), {16, "    ", {{2, 96.0f}}}, electrostatic,
                                       Beam(3, 10.0f, 40.0f, 25.0f)}, 5, "QE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    gChange = Change();
    Plot plot(0, c.line);
    guitest::GuiDriver d;
    d.WaitFor("the element dialog", TopDialog).SetItemText(7505, "9.5").Click(IDOK).WaitGone();
    RightClick(plot, plot.ClientWidth() * 3 / 10, d);
    ASSERT_EQ(gChange.calls, 1);
    EXPECT_EQ(gChange.type, c.type);
    EXPECT_EQ(gChange.label, c.label);
  }
}

TEST_F(ElementDialog, ATextThatIsNoNumberIsRefusedAndCancelChangesNothing) {
  Plot plot;
  guitest::GuiDriver d;
  d.WaitFor("the element dialog", TopDialog)
      .SetItemText(7505, "abc")
      .Click(IDOK)
      .Pause(200)
      .Expect("the dialog stays", [&] { return IsWindow(d.Current()) != FALSE; })
      .Click(IDCANCEL)
      .WaitGone();
  EXPECT_EQ(RightClick(plot, 100, d), 'Q');
  // Cancel leaves the flags at 0 and makes no callback, even after the refused "abc".
  EXPECT_EQ(plot.window->GetResultFlags(), 0);
  EXPECT_EQ(gChange.calls, 0);
}

TEST_F(ElementDialog, NewRunWithAValueChangesTheDeckThenEndsTheDisplay) {
  Plot plot;
  guitest::GuiDriver d;
  d.WaitFor("the element dialog", TopDialog)
      .SetItemText(7505, "1.25")
      .Do("check New Run", [&] { SendDlgItemMessageA(d.Current(), 7506, BM_SETCHECK, BST_CHECKED, 0); })
      .Click(IDOK)
      .WaitGone();
  // New Run ends the wait with 13, so RightClick's final step posts nothing.
  EXPECT_EQ(RightClick(plot, 100, d), 13);
  EXPECT_EQ(plot.window->GetResultFlags(), ElementInfoDialog::kNewValue | ElementInfoDialog::kNewRun);
  EXPECT_EQ(gChange.calls, 1);
  EXPECT_FLOAT_EQ(gChange.field, 1.25f);

  guitest::GuiDriver e;
  e.WaitFor("the element dialog", TopDialog)
      .Do("check New Reference", [&] { SendDlgItemMessageA(e.Current(), 7507, BM_SETCHECK, BST_CHECKED, 0); })
      .Click(IDOK)
      .WaitGone();
  EXPECT_EQ(RightClick(plot, 100, e), 13);
  // New Reference alone gives only its own flag, and with no value no change is reported.
  EXPECT_EQ(plot.window->GetResultFlags(), ElementInfoDialog::kNewReference);
  EXPECT_EQ(gChange.calls, 1) << "no value, no change";
}

TEST_F(ElementDialog, BeyondTheLastElementTheDialogSaysSoAndBeamInfoDoesNothing) {
  Plot plot;
  // values was passed to the window as an array, so raising ZMAX here makes the right edge of the
  // plot lie near z = 20 m, past the run's end at 10 m.
  plot.values[DP::ZMAX] = 20.0f;  // the right half lies beyond the run
  std::string position;
  guitest::GuiDriver d;
  d.WaitFor("the element dialog", TopDialog)
      .Do("read", [&] { position = guitest::ItemText(d.Current(), 7501); })
      .Click(7508)
      .Pause(200)
      .Expect("no beam dialog", [] { return guitest::FindDialog("Beam Info") == nullptr; })
      .SetItemText(7505, "2")
      .Click(IDOK)
      .WaitGone();
  EXPECT_EQ(RightClick(plot, plot.ClientWidth() - 1, d), 'Q');
  EXPECT_NE(position.find("zmax"), std::string::npos) << position;
  ASSERT_EQ(gChange.calls, 1);
  // Type 0 means the reported edit matches no card.
  EXPECT_EQ(gChange.type, 0) << "a type that changes no card";
}

TEST_F(ElementDialog, BeamInfoOpensOnceAndAfterItsCloseItemAgain) {
  Plot plot;
  HWND first = nullptr;
  int lines = 0;
  std::string firstLine;
  guitest::GuiDriver d;
  d.WaitFor("the element dialog", TopDialog)
      .Click(7508)
      .Click(7508)
      .Do("count beam dialogs", [&] {
        first = guitest::FindDialog("Beam Info");
        if (!first) return;
        // 7511 is the beam dialog's list, which must hold kLineCount lines.
        lines = static_cast<int>(SendDlgItemMessageA(first, 7511, LB_GETCOUNT, 0, 0));
        char text[256] = "";
        SendDlgItemMessageA(first, 7511, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        firstLine = text;
      })
      .Expect("one beam dialog", [&] {
        int n = 0;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
          if (IsWindowVisible(w) && guitest::TextOf(w) == "Beam Info") ++n;
        return n == 1;
      })
      .Expect("the Close item, the close command greyed", [&] {
        HMENU m = GetSystemMenu(first, FALSE);
        // Closing goes through item 106 while the standard SC_CLOSE is greyed.
        return guitest::MenuState(m, 106) != 0xFFFFFFFFu && (guitest::MenuState(m, SC_CLOSE) & MF_GRAYED);
      })
      .Do("its Close item", [&] { PostMessageA(first, WM_SYSCOMMAND, 106, 0); })
      .Until("it is gone", [&] { return !IsWindow(first); })
      .Do("back to the element dialog", [&] { d.SetCurrent(TopDialog()); })
      .Click(7508)
      .Until("a new one", [] { return guitest::FindDialog("Beam Info") != nullptr; })
      .Do("cancel it", [&] {
        // The element dialog is found by its edit 7505; cancelling it must take the second beam
        // dialog with it.
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
          if (GetDlgItem(w, 7505)) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
      })
      .Until("both gone", [] { return guitest::FindDialog("Beam Info") == nullptr; });
  EXPECT_EQ(RightClick(plot, 100, d), 'Q');
  EXPECT_EQ(lines, BeamInfoDialog::kLineCount);
  EXPECT_NE(firstLine.find_first_not_of(' '), std::string::npos) << "the lines have text";
}

TEST_F(ElementDialog, TheDialogStaysOnTheScreenNearItsCorner) {
  Plot plot;
  // Moving the plot near the bottom-right corner means a dialog at a click of 630,440 would run
  // off the screen unless it is moved.
  SetWindowPos(plot.Hwnd(), nullptr, GetSystemMetrics(SM_CXSCREEN) - 650, GetSystemMetrics(SM_CYSCREEN) - 490, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  RECT r{};
  guitest::GuiDriver d;
  d.WaitFor("the element dialog", TopDialog).Do("read its place", [&] { GetWindowRect(d.Current(), &r); }).Click(IDCANCEL).WaitGone();
  PostMessageA(plot.Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(630, 440));
  d.Do("end", [&] { PostMessageA(plot.Hwnd(), WM_KEYDOWN, 'Q', 0); });
  Wait(plot, d);
  EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(r.right - r.left, 0);
}

TEST(BeamInfoPlace, LeftOfTheElementDialogElseRightElseBelowOrAbove) {
  struct Case {
    int32_t L, T;
    POINT want;
  } cases[] = {
      {500, 100, {300, 100}},   // room on the left
      {500, 700, {300, 580}},   // ... near the bottom: its bottom level with the dialog's
      {100, 100, {250, 100}},   // room on the right
      {100, 700, {250, 580}},
      {150, 100, {150, 180}},   // no room beside: below, when near the top
      {150, 500, {150, 300}},   // ... else above
  };
  for (const Case& c : cases) {
    // A 200 x 200 beam dialog, a 150 x 80 element dialog, a 500 x 768 screen.
    POINT p = BeamInfoDialog::Place(200, 200, c.L, c.T, 150, 80, 500, 768);
    EXPECT_EQ(p.x, c.want.x) << c.L << "," << c.T;
    EXPECT_EQ(p.y, c.want.y) << c.L << "," << c.T;
  }
}

}  // namespace
