// The ellipse command bars under Wine, driven as a user would from inside
// their own loop: stepping by button and by typed command over a fixture
// run, the end and beginning messages, panel modes, tooltips and Quit.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "BarOwnerWindow.h"
#include "BarTooltips.h"
#include "EllipseBar.h"
#include "EllipseSlots.h"
#include "EllipseWindow.h"
#include "EnvelopeDataSet.h"
#include "GuiDriver.h"
#include "RunFixture.h"
#include "huepad32.h"

using fixtures::TempFile;
using guitest::FindTopWindow;
using runfixture::Beam;

namespace {

// Accepts a top-level dialog-class window only if it has a child with the given button id. This
// tells the bar apart from the Info message boxes, which share the class.
HWND FindBar(int nextId) {
  HWND h = FindTopWindow("#32770", nullptr);
  return h && GetDlgItem(h, nextId) ? h : nullptr;
}

// A count of -1 means nothing is shown. Otherwise slot 0 holds the newest ellipse, so its text is
// what the window shows last.
std::string Newest(const EllipseWindow& w) { return w.GetCount() < 0 ? "(none)" : w.GetSlot(0).text; }
bool Shows(const EllipseWindow& w, const char* part) { return Newest(w).find(part) != std::string::npos; }

// Plays the tooltip's part: it sends the bar the TTN_NEEDTEXTA notice it would get for the control
// whose window handle is in idFrom. It gives "(none)" when the bar leaves the text null or as the
// callback marker.
std::string Tip(HWND bar, int id) {
  NMTTDISPINFOA info{};
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(bar, id));
  info.hdr.code = TTN_NEEDTEXTA;
  SendMessageA(bar, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  return info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA ? info.lpszText : "(none)";
}

// Six elements. NAN1 reads like a number word and 12 like a position, so both test how typed
// labels are told from typed numbers.
struct RunFile {
  TempFile file{"ELL002.DAT", runfixture::File({
      Beam(1, 0.0f, 5.0f, 3.0f, "BEAM"), Beam(3, 1.0f, 6.0f, 3.0f, "D1"), Beam(5, 2.0f, 7.0f, 4.0f, "Q1"),
      Beam(3, 3.5f, 8.0f, 4.0f, "NAN1"), Beam(5, 5.0f, 9.0f, 5.0f, "P"), Beam(3, 6.0f, 9.0f, 5.0f, "12")})};
  EnvelopeDataSet set{"ELL002.DAT", "", "no_deck.dat"};
};

class EllipseBarTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { HuePadRegister(nullptr, 0, 0, 0); }
  // Each test starts with every slot free, so TakeEllipseSlot gives slot 0.
  void SetUp() override { ResetEllipseSlots(); }
};

}  // namespace

TEST_F(EllipseBarTest, StepsByButtonsAndTypedCommands) {
  RunFile run;
  ASSERT_GT(run.set.GetRecordCount(), 0);
  XXpEllipseWindow window(SW_SHOWNOACTIVATE, "Ellipses (x,x' and y,y')", 0, 35, 640, 453, 1, 1, 1);
  BarOwnerWindow owner(SW_HIDE, "1", 0, 0, 640, 1);
  ASSERT_TRUE(BeginEllipseDisplay(EllipseDisplayKind::XXp));
  ASSERT_EQ(TakeEllipseSlot(EllipseDisplayKind::XXp), 0);
  HWND bar = nullptr;
  guitest::GuiDriver d(30000);
  // The field gets the focus again before each command, since clicks and dialogs move it. Enter in
  // the field submits the text.
  auto typed = [&](const std::string& text) {
    d.Do("focus", [&] { SetFocus(GetDlgItem(bar, 202)); }).Type(text).Key(VK_RETURN);
  };
  // The steps are only queued here; they play after Start while the bar's constructor is running.
  d.WaitFor("the bar", [] { return FindBar(5101); }).Do("bar", [&] { bar = d.Current(); });
  d.Expect("the bar at its row", [&] {
    RECT r;
    GetWindowRect(bar, &r);
    // The top is the bar's last constructor argument, 28.
    return r.left == 0 && r.top == 28;
  });
  d.Expect("OK hidden", [&] { return !IsWindowVisible(GetDlgItem(bar, 9998)); });
  d.Expect("20 characters at most", [&] { return SendDlgItemMessageA(bar, 202, EM_GETLIMITTEXT, 0, 0) == 20; });
  d.Expect("focus in the field", [&] { return GetFocus() == GetDlgItem(bar, 202); });
  d.Expect("tip over Quit", [&] { return Tip(bar, 5109) == "Immediate Quit"; });
  d.Expect("tip over *4", [&] { return Tip(bar, 5104) == "Show Last 4 Ellipses at a Time"; });
  d.Expect("tools", [&] { return SendMessageA(BarTooltips.tooltipWindow, TTM_GETTOOLCOUNT, 0, 0) == 8; });
  d.Click(5101).Until("first element", [&] { return Shows(window, "*BEAM*"); });
  // The count grows from 0 to 1 as the second ellipse pushes the first down a slot.
  d.Click(5101).Until("second", [&] { return Shows(window, "D1") && window.GetCount() == 1; });
  typed("q1");
  d.Until("a label, upper-cased", [&] { return Shows(window, "Q1") && window.GetCount() == 2; });
  d.ExpectText(202, "");
  typed("-1");
  // Stepping back still pushes a new ellipse, so the count climbs to 3 while the text shows the
  // earlier element.
  d.Until("back one", [&] { return Shows(window, "D1") && window.GetCount() == 3; });
  typed("nan1");
  d.Until("a label that reads like a number word", [&] { return Shows(window, "NAN1"); });
  typed("*4");
  d.Until("four panels", [&] { return window.GetPanelMode() == 4; });
  typed("*1");
  d.Until("one panel", [&] { return window.GetPanelMode() == 1; });
  typed("c");
  d.Until("cleared", [&] { return window.GetCount() == -1; });
  typed("");
  // After a clear the count is -1, and one step brings it back to 0.
  d.Until("Enter alone steps on", [&] { return Shows(window, "*QUAD*") && window.GetCount() == 0; });
  typed("0");
  d.Until("z 0 means any", [&] { return window.GetCount() == 1; });
  d.Do("rewind", [&] { run.set.Rewind(); });
  // Leading spaces are allowed before a typed position.
  typed("  1.5");
  d.Until("a position", [&] { return Shows(window, "Q1"); });
  typed("12");
  // As a position, 12 lies past the run's end, so the EOF message comes and the window keeps Q1.
  d.WaitDialog("Info").ExpectText(201, "EOF -- rewind file").Click(999).WaitGone();
  d.Expect("a label of digits is a position", [&] { return Shows(window, "Q1"); });
  // The message box became the driver's current window, so the bar is set back before its buttons
  // are clicked.
  d.Do("bar", [&] { d.SetCurrent(bar); }).Click(5101);
  // A step after the end-of-file message starts again from the first element.
  d.Until("rewound: the first again", [&] { return Shows(window, "*BEAM*"); });
  d.Do("bar", [&] { d.SetCurrent(bar); }).Click(5102);
  d.WaitDialog("Info").ExpectText(201, "BOF").Click(999).WaitGone();
  // The beginning-of-file message pushes nothing: the count stays at 3.
  d.Expect("the window keeps its ellipses", [&] { return Shows(window, "*BEAM*") && window.GetCount() == 3; });
  d.Do("bar", [&] { d.SetCurrent(bar); }).Click(5050);
  d.Until("Clear", [&] { return window.GetCount() == -1; });
  d.Click(5104).Until("*4", [&] { return window.GetPanelMode() == 4; });
  d.Click(5103).Until("*1", [&] { return window.GetPanelMode() == 1; });
  d.Click(5109);
  // Start comes before the bar is built, because its constructor returns only once Quit has ended
  // its loop.
  d.Start();
  XXpEllipseBar b(8002, &owner, &window, &run.set, 28);
  EXPECT_TRUE(d.Finish()) << d.Report();
  // Quit frees the window's fonts, pens and brushes but leaves its HWND in place.
  EXPECT_TRUE(window.IsClosed()) << "Quit closes the window's graphic objects";
  EXPECT_TRUE(IsWindow(window.GetHwnd())) << "the window stays until its command deletes it";
  // The kind and slot 0 are released, and every tooltip dialog and the hook are gone.
  EXPECT_FALSE(EllipseDisplayBusy(EllipseDisplayKind::XXp)) << "and frees the kind";
  EXPECT_EQ(EllipseSlots[0].inUse, 0);
  EXPECT_EQ(TooltipDialogCount(), 0u);
  EXPECT_EQ(BarTooltips.hook, nullptr);
}

TEST_F(EllipseBarTest, TypedQuitAndTheTwins) {
  RunFile run;
  // dl,dp/p: typed quit ends it; x,y/x',y': the values go over as x first.
  {
    DlDpEllipseWindow window(SW_SHOWNOACTIVATE, "Ellipses (dl,dp/p)", 0, 35, 320, 453, 0, 0, 1);
    DlDpBarOwnerWindow owner(SW_HIDE, "2", 0, 0, 640, 1);
    BeginEllipseDisplay(EllipseDisplayKind::DlDp);
    TakeEllipseSlot(EllipseDisplayKind::DlDp);
    guitest::GuiDriver d;
    d.WaitFor("the bar", [] { return FindBar(15101); }).Click(15101);
    d.Until("an ellipse", [&] { return window.GetCount() == 0; });
    // This bar's command field has id 15051, not 202; the typed word quit ends it as the button
    // would.
    d.Do("focus", [&] { SetFocus(GetDlgItem(d.Current(), 15051)); }).Type("quit").Key(VK_RETURN);
    d.Start();
    DlDpEllipseBar b(18002, &owner, &window, &run.set, 0);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(EllipseDisplayBusy(EllipseDisplayKind::DlDp));
  }
  {
    // Fields 13, 14, 22, 15, 16 and 23 of this record become the window's six values in that
    // order. For example, field 22 (0.25) lands third as r13, and field 15 (4.0) lands fourth as
    // sigma y.
    TempFile xy{"ELX002.DAT", runfixture::File({{3, "D1", {{6, 1.0f}, {13, 2.0f}, {14, 3.0f}, {15, 4.0f}, {16, 5.0f},
                                                            {22, 0.25f}, {23, -0.5f}, {36, 1.0f}}}})};
    EnvelopeDataSet set("ELX002.DAT", "", "no_deck.dat");
    XYEllipseWindow window(SW_SHOWNOACTIVATE, "Ellipses (x,y and x',y')", 0, 35, 640, 453, 0, 0, 1);
    XYBarOwnerWindow owner(SW_HIDE, "3", 0, 0, 640, 1);
    guitest::GuiDriver d;
    d.WaitFor("the bar", [] { return FindBar(25101); }).Click(25101);
    // Quit is clicked only after the first ellipse has arrived, so slot 0 holds the values checked
    // below.
    d.Until("an ellipse", [&] { return window.GetCount() == 0; }).Click(25109);
    d.Start();
    XYEllipseBar b(28003, &owner, &window, &set, 56);
    EXPECT_TRUE(d.Finish()) << d.Report();
    const ellipsegeometry::Slot& s = window.GetSlot(0);
    float want[6] = {2.0f, 3.0f, 0.25f, 4.0f, 5.0f, -0.5f};  // sigma x, x', r13, sigma y, y', r24
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.values[i], want[i]) << i;
  }
}

// Every road that ends a bar runs its quit sequence: the keyboard's close
// (WM_CLOSE) as the Quit button does. Enter on a focused colour button
// presses that button, not the hidden OK (which would step to the next
// element).
TEST_F(EllipseBarTest, EveryRoadOfEndingRunsTheQuitSequence) {
  RunFile run;
  // Captureless lambdas convert to the plain function pointer.
  struct Road {
    const char* name;
    void (*end)(guitest::GuiDriver&);
  } roads[] = {
      {"WM_CLOSE", [](guitest::GuiDriver& d) { d.Close(); }},
      {"Enter on the focused Quit",
       [](guitest::GuiDriver& d) {
         d.Do("focus Quit", [&d] { SetFocus(GetDlgItem(d.Current(), 5109)); }).Key(VK_RETURN);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Each road builds a new bar that takes slot 0 again, so the slots are reset on every pass.
    ResetEllipseSlots();
    XXpEllipseWindow window(SW_SHOWNOACTIVATE, "Ellipses (x,x' and y,y')", 0, 35, 640, 453, 1, 1, 1);
    BarOwnerWindow owner(SW_HIDE, "1", 0, 0, 640, 1);
    ASSERT_TRUE(BeginEllipseDisplay(EllipseDisplayKind::XXp));
    ASSERT_EQ(TakeEllipseSlot(EllipseDisplayKind::XXp), 0);
    guitest::GuiDriver d;
    d.WaitFor("the bar", [] { return FindBar(5101); });
    road.end(d);
    // Each road must remove the bar itself; the driver waits until it is gone.
    d.WaitGone();
    d.Start();
    XXpEllipseBar b(8002, &owner, &window, &run.set, 0);
    EXPECT_TRUE(d.Finish()) << d.Report();
    // A count still at -1 shows that Enter on Quit did not reach the hidden OK, which would have
    // stepped on and pushed an ellipse.
    EXPECT_EQ(window.GetCount(), -1) << "no step to the next element";
    EXPECT_TRUE(window.IsClosed()) << "the window's graphic objects go";
    EXPECT_FALSE(EllipseDisplayBusy(EllipseDisplayKind::XXp));
    EXPECT_EQ(EllipseSlots[0].inUse, 0);
    EXPECT_EQ(TooltipDialogCount(), 0u);
  }
}
