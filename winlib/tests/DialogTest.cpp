/*
 * Drives the dialog classes through DialogProc and through real Windows messages. RecordingDialog
 * overrides each handler to log a Call and return 1000 plus its slot, so a test can see which
 * handler a message reached and check that DialogProc returned that handler's result. The scroll
 * and knob tests check that the library steps the control first and then forwards the event to
 * OnCommand. Lifecycle tests cover closing once, destruction with or without an owner, a missing
 * template, and how the active modeless dialog is tracked, including Enter being taken before the
 * accelerators. Painting tests render into MemoryBitmaps to check the pattern brush, control
 * colours, owner-drawn buttons and panels, and end with menu ownership and the library's icons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application.h"
#include "Dialog.h"
#include "GuiDriver.h"
#include "GuiTest.h"
#include "Menu.h"
#include "ModalDialog.h"
#include "ModelessDialog.h"
#include "TestKnob.h"
#include "Window.h"
#include "WinTestMain.h"
#include "dialog_ids.h"

namespace {

using guitest::MemoryBitmap;

// One logged handler call: the slot says which override ran, and a and b hold up to two of its
// arguments widened to long long.
struct Call {
  int slot;
  long long a, b;
  bool operator==(const Call& o) const { return slot == o.slot && a == o.a && b == o.b; }
};
// Lets gtest print a mismatched call as "slot 4 (77, 0)" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << "slot " << c.slot << " (" << c.a << ", " << c.b << ")";
}

// Records which slot each message reached; every handler answers 1000 + slot.
class RecordingDialog : public ModelessDialog {
public:
  // Run is called in the body, after the calls vector exists, so WM_INITDIALOG can already be
  // logged when the constructor returns.
  explicit RecordingDialog(int id = kDispatchDialog) : ModelessDialog(id, static_cast<HWND>(nullptr)) { Run(); }
  std::vector<Call> calls;

  // Logs slot 2 and then closes through the base class; the close tests count slot 2 to prove
  // Close ran once.
  void Close() override {
    calls.push_back({2, 0, 0});
    ModelessDialog::Close();
  }
  LRESULT OnInitDialog() override { return Rec(3); }
  LRESULT OnCommand(int32_t id, int32_t code) override { return Rec(4, id, code); }
  LRESULT OnCtlColor(HDC dc) override { return Rec(5, reinterpret_cast<long long>(dc)); }
  LRESULT OnCtlColorDlg(HDC dc) override { return Rec(6, reinterpret_cast<long long>(dc)); }
  LRESULT OnCtlColorStatic(HDC dc, HWND c) override {
    return Rec(7, reinterpret_cast<long long>(dc), reinterpret_cast<long long>(c));
  }
  LRESULT OnDrawButton(DRAWITEMSTRUCT* item) override { return Rec(8, item->CtlID); }
  LRESULT OnDrawItem(WPARAM w, LPARAM) override { return Rec(9, w); }
  LRESULT OnMeasureItem(WPARAM w, LPARAM l) override { return Rec(10, w, l); }
  // Logs whether the handle passed in is this dialog's and whether a PAINTSTRUCT arrived, so
  // WM_PAINT expects {11, 1, 1}.
  LRESULT Paint(HWND d, PAINTSTRUCT* ps) override { return Rec(11, d == hwnd, ps != nullptr); }
  LRESULT OnSysCommand(int32_t c) override { return Rec(12, c); }
  LRESULT OnContextMenu(WPARAM w, LPARAM l) override { return Rec(13, w, l); }
  LRESULT OnRButtonDown(POINT* p) override { return Rec(14, p->x, p->y); }
  LRESULT OnLButtonDown(POINT* p) override { return Rec(15, p->x, p->y); }
  LRESULT OnNotify(NMHDR* h) override { return Rec(16, h->code); }
  LRESULT OnSize(WPARAM w, LPARAM l) override { return Rec(17, w, l); }
  LRESULT OnUser4B1(WPARAM w, LPARAM l) override { return Rec(18, w, l); }
  LRESULT OnTimer(WPARAM id) override { return Rec(19, id); }
  // The base handler runs first so the active-modeless record is still kept. The test sends lParam
  // 0 yet expects b to be 1, so the handle passed here is the dialog's own.
  LRESULT OnActivate(WPARAM state, HWND d) override {
    ModelessDialog::OnActivate(state, d);
    return Rec(20, state, d == hwnd);
  }
  // Steps the bar with the library default and then logs the code and the bar's new position. The
  // 2021 returned is discarded: the scroll test expects 1004 from the following OnCommand.
  LRESULT OnScroll(HWND bar, int32_t code, int32_t pos) override {
    Dialog::OnScroll(bar, code, pos);  // the library's stepping
    calls.push_back({21, code, GetScrollPos(bar, SB_CTL)});
    return 2021;  // not the message's result: OnCommand's is
  }
  // Same as OnScroll, reading the knob's position through the test knob's state.
  LRESULT OnKnob(HWND knob, int32_t code, int32_t pos) override {
    Dialog::OnKnob(knob, code, pos);
    calls.push_back({22, code, guitest::KnobOf(knob)->position});
    return 2022;
  }
  // The horizontal bar and the knob step by 5 and 25. Every other item keeps the library steps,
  // which the vertical bar shows are 1 and 10.
  void GetScrollSteps(int32_t id, int32_t* line, int32_t* page) override {
    if (id == kHorzBar || id == kKnobItem) {
      *line = 5;
      *page = 25;
    } else {
      Dialog::GetScrollSteps(id, line, page);
    }
  }

private:
  LRESULT Rec(int slot, long long a = 0, long long b = 0) {
    calls.push_back({slot, a, b});
    return 1000 + slot;
  }
};

// Registers the test knob class before each test, so templates with a knob item can be created.
class DialogTest : public ::testing::Test {
protected:
  void SetUp() override { guitest::RegisterTestKnob(); }
};

TEST_F(DialogTest, MessagesReachTheirSlotsAndTheHandlersResultIsTheProceduresResult) {
  RecordingDialog d;
  HWND h = d.GetHwnd();
  ASSERT_TRUE(h);
  ASSERT_FALSE(d.calls.empty());
  EXPECT_EQ(d.calls[0], (Call{3, 0, 0})) << "WM_INITDIALOG attaches, then OnInitDialog";
  // FromHandle maps the window back to the object that Run attached.
  EXPECT_EQ(Dialog::FromHandle(h), &d);
  DRAWITEMSTRUCT button{};
  button.CtlType = ODT_BUTTON;
  button.CtlID = kDrawnItem;
  DRAWITEMSTRUCT list{};
  list.CtlType = ODT_LISTBOX;
  // Sender h, id 5, and code -601 stored as UINT; OnNotify logs that unsigned code.
  NMHDR nm{h, 5, static_cast<UINT>(-601)};
  struct Case {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    // Notable rows: edit and button colour messages both reach slot 5 and log only the DC. A
    // DRAWITEM with ODT_BUTTON goes to OnDrawButton, any other type to OnDrawItem. The 0x10000 in
    // SYSCOMMAND's high word is dropped, and mouse coordinates arrive as unsigned words, so 0xFFF6
    // stays 65526.
    Call want;
  } cases[] = {
      {WM_COMMAND, MAKEWPARAM(77, BN_DOUBLECLICKED), 0, {4, 77, BN_DOUBLECLICKED}},
      {WM_CTLCOLOREDIT, 0x100, 0x200, {5, 0x100, 0}},
      {WM_CTLCOLORBTN, 0x101, 0x201, {5, 0x101, 0}},
      {WM_CTLCOLORDLG, 0x102, 0x202, {6, 0x102, 0}},
      {WM_CTLCOLORSTATIC, 0x103, 0x203, {7, 0x103, 0x203}},
      {WM_DRAWITEM, kDrawnItem, reinterpret_cast<LPARAM>(&button), {8, kDrawnItem, 0}},
      {WM_DRAWITEM, 9, reinterpret_cast<LPARAM>(&list), {9, 9, 0}},
      {WM_MEASUREITEM, 3, 0x44, {10, 3, 0x44}},
      {WM_PAINT, 0, 0, {11, 1, 1}},
      {WM_SYSCOMMAND, 0x10000 | SC_MINIMIZE, 0, {12, SC_MINIMIZE, 0}},
      {WM_CONTEXTMENU, 0x55, MAKELPARAM(3, 4), {13, 0x55, MAKELPARAM(3, 4)}},
      {WM_RBUTTONDOWN, 0, MAKELPARAM(0xFFF6, 7), {14, 0xFFF6, 7}},  // unsigned words
      {WM_LBUTTONDOWN, 0, MAKELPARAM(8, 9), {15, 8, 9}},
      {WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&nm), {16, static_cast<UINT>(-601), 0}},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 150), {17, SIZE_RESTORED, MAKELPARAM(300, 150)}},
      {WM_USER + 0xB1, 6, 7, {18, 6, 7}},
      {WM_TIMER, 99, 0, {19, 99, 0}},
      {WM_ACTIVATE, WA_ACTIVE, 0, {20, WA_ACTIVE, 1}},
      {WM_ACTIVATE, WA_INACTIVE, 0, {20, WA_INACTIVE, 1}},
  };
  // Each message must produce exactly one handler call, return 1000 plus its slot, and leave
  // Dialog::Dispatched() at this dialog.
  for (const auto& c : cases) {
    d.calls.clear();
    LRESULT r = DialogProc(h, c.msg, c.wp, c.lp);
    ASSERT_EQ(d.calls.size(), 1u) << "message 0x" << std::hex << c.msg;
    EXPECT_EQ(d.calls[0], c.want) << "message 0x" << std::hex << c.msg;
    EXPECT_EQ(r, 1000 + c.want.slot) << "message 0x" << std::hex << c.msg;
    EXPECT_EQ(Dialog::Dispatched(), &d);
  }
  // Messages outside the table are left to the dialog manager.
  d.calls.clear();
  // For these, DialogProc returns 0 and no handler runs.
  for (UINT msg : {static_cast<UINT>(WM_NCPAINT), static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_DESTROY),
                   static_cast<UINT>(WM_MOUSEMOVE), static_cast<UINT>(WM_USER)})
    EXPECT_EQ(DialogProc(h, msg, 0, 0), 0) << msg;
  EXPECT_TRUE(d.calls.empty());
  // A real click reaches OnCommand with the id and BN_CLICKED.
  d.calls.clear();
  // BM_CLICK goes through Windows, which sends WM_COMMAND; only the last logged call is checked.
  SendMessageA(GetDlgItem(h, kPushItem), BM_CLICK, 0, 0);
  ASSERT_FALSE(d.calls.empty());
  EXPECT_EQ(d.calls.back(), (Call{4, kPushItem, BN_CLICKED}));
}

TEST_F(DialogTest, ScrollMessagesStepTheBarThenReachOnCommandWithItsId) {
  RecordingDialog d;
  HWND h = d.GetHwnd();
  HWND bar = GetDlgItem(h, kHorzBar);
  HWND vbar = GetDlgItem(h, kVertBar);
  ASSERT_TRUE(bar && vbar);
  // The horizontal bar: 0..100, line 5, page 25 (GetScrollSteps).
  struct Case {
    // Starting position, scroll code, thumb value carried in the high word, and the expected
    // position.
    int start, code, thumb, want;
  } cases[] = {
      {50, SB_LINEUP, 0, 45},     {2, SB_LINEUP, 0, 0},          {0, SB_LINEUP, 0, 0},
      {50, SB_LINEDOWN, 0, 55},   {98, SB_LINEDOWN, 0, 100},     {50, SB_PAGEUP, 0, 25},
      {10, SB_PAGEUP, 0, 0},      {50, SB_PAGEDOWN, 0, 75},      {90, SB_PAGEDOWN, 0, 100},
      {50, SB_THUMBTRACK, 63, 63}, {50, SB_THUMBPOSITION, 17, 17}, {50, SB_TOP, 0, 0},
      {50, SB_BOTTOM, 0, 100},    {50, SB_ENDSCROLL, 0, 50},
  };
  // The range is set once; each case resets only the position before sending.
  SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
  for (const auto& c : cases) {
    SetScrollPos(bar, SB_CTL, c.start, FALSE);
    d.calls.clear();
    LRESULT r = DialogProc(h, WM_HSCROLL, MAKEWPARAM(c.code, c.thumb), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.want) << "code " << c.code << " from " << c.start;
    // Two calls in this order: OnScroll after the step has been applied, then OnCommand with the
    // bar's id.
    ASSERT_EQ(d.calls.size(), 2u);
    EXPECT_EQ(d.calls[0], (Call{21, c.code, c.want}));
    // The command carries the high word: the thumb position, 0 for the steps.
    EXPECT_EQ(d.calls[1], (Call{4, kHorzBar, c.thumb}));
    // The message's result is OnCommand's 1004, not OnScroll's 2021.
    EXPECT_EQ(r, 1004);
  }
  // The vertical bar keeps the default steps: 1 and 10.
  SetScrollRange(vbar, SB_CTL, 0, 30, FALSE);
  SetScrollPos(vbar, SB_CTL, 15, FALSE);
  // With the default steps, 15 + 1 = 16 and then 16 + 10 = 26.
  DialogProc(h, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(vbar));
  EXPECT_EQ(GetScrollPos(vbar, SB_CTL), 16);
  DialogProc(h, WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(vbar));
  EXPECT_EQ(GetScrollPos(vbar, SB_CTL), 26);
  // Plain SB_ codes have a zero high word, so the command logs 0.
  EXPECT_EQ(d.calls.back(), (Call{4, kVertBar, 0}));
}

TEST_F(DialogTest, TheKnobsMessageStepsItThenReachesOnCommand) {
  RecordingDialog d;
  HWND h = d.GetHwnd();
  HWND knob = GetDlgItem(h, kKnobItem);
  ASSERT_TRUE(knob);
  // -50 cast to WORD is 0xFFCE; the knob reads the low word back as signed.
  SendMessageA(knob, WM_USER, 0, MAKELPARAM(static_cast<WORD>(-50), 50));  // range -50..50
  struct Case {
    // Code 0 from 48 adds 5 and stops at 50; thumb 0xFFF0 becomes -16; code 9 leaves 10 unchanged.
    int start, code, thumb, want;
  } cases[] = {
      {0, 0, 0, 5},   {48, 0, 0, 50},   {0, 1, 0, -5},   {-48, 1, 0, -50}, {0, 2, 0, 25},
      {40, 2, 0, 50}, {0, 3, 0, -25},   {-40, 3, 0, -50}, {0, 4, 0xFFF0, -16}, {0, 5, 33, 33},
      {10, 6, 0, -50}, {10, 7, 0, 50},  {10, 9, 0, 10},
  };
  for (const auto& c : cases) {
    guitest::KnobOf(knob)->position = c.start;
    d.calls.clear();
    // The knob sends its own message id, Dialog::kKnobMessage, with the code and thumb in wParam
    // and the knob in lParam.
    LRESULT r = DialogProc(h, Dialog::kKnobMessage, MAKEWPARAM(c.code, c.thumb), reinterpret_cast<LPARAM>(knob));
    EXPECT_EQ(guitest::KnobOf(knob)->position, c.want) << "code " << c.code << " from " << c.start;
    ASSERT_EQ(d.calls.size(), 2u);
    EXPECT_EQ(d.calls[0], (Call{22, c.code, c.want}));
    EXPECT_EQ(d.calls[1], (Call{4, kKnobItem, c.thumb}));
    EXPECT_EQ(r, 1004);
  }
}

// Created on the heap so the object can be checked after its window has gone and then deleted
// explicitly.
TEST_F(DialogTest, TheCloseBoxCallsCloseOnceAndTheWindowEndsOnce) {
  auto* d = new RecordingDialog;
  HWND h = d->GetHwnd();
  d->calls.clear();
  // WM_CLOSE returns 1 and runs Close, which must destroy the window and clear the object's
  // handle.
  EXPECT_EQ(DialogProc(h, WM_CLOSE, 0, 0), 1);
  ASSERT_FALSE(d->calls.empty());
  EXPECT_EQ(d->calls[0], (Call{2, 0, 0}));
  for (size_t i = 1; i < d->calls.size(); ++i) EXPECT_NE(d->calls[i].slot, 2) << "closed once";
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(d->GetHwnd(), nullptr) << "the object forgets its destroyed window";
  EXPECT_TRUE(d->IsClosed());
  d->Close();  // a second close does nothing
  delete d;
}

// Counts the WM_DESTROY messages of a window.
int gDestroys = 0;
WNDPROC gDialogWindowProc = nullptr;
// Subclasses the dialog: it counts WM_DESTROY and passes every message on to the saved procedure.
LRESULT CALLBACK CountDestroy(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_DESTROY) ++gDestroys;
  return CallWindowProcA(gDialogWindowProc, h, msg, w, l);
}
// Resets the count and installs CountDestroy, keeping the previous procedure that
// SetWindowLongPtrA returns.
void CountDestroysOf(HWND h) {
  gDestroys = 0;
  gDialogWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountDestroy)));
}

class TwiceClosingModal : public ModalDialog {
public:
  // Run blocks until this modal dialog ends, so the constructor returns only afterwards.
  TwiceClosingModal() : ModalDialog(kModalTestDialog, static_cast<Window*>(nullptr)) { Run(); }
  // The destroy counter is hooked in as soon as the window exists.
  LRESULT OnInitDialog() override {
    CountDestroysOf(hwnd);
    return 1;
  }
  LRESULT OnCommand(int32_t id, int32_t) override {
    if (id == kPushItem) {
      // Two Closes inside one command must still end the dialog only once.
      Close();
      Close();
    }
    return 0;
  }
};

TEST_F(DialogTest, ClosingTwiceEndsADialogOnce) {
  {
    // The driver's steps must be queued and started before the modal loop begins, because new
    // TwiceClosingModal does not return until the click has ended the dialog.
    guitest::GuiDriver driver;
    driver.WaitDialog("Modal").Click(kPushItem);
    driver.Start();
    auto* modal = new TwiceClosingModal;  // returns when the dialog has ended
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    EXPECT_EQ(gDestroys, 1);
    EXPECT_TRUE(modal->IsClosed());
    EXPECT_EQ(modal->GetHwnd(), nullptr);
    delete modal;  // the destructor's close has nothing left to end
  }
  {
    // For a modeless dialog, two Closes followed by the destructor also give a single WM_DESTROY.
    auto* modeless = new RecordingDialog(kModelessTestDialog);
    CountDestroysOf(modeless->GetHwnd());
    modeless->Close();
    modeless->Close();
    delete modeless;
    EXPECT_EQ(gDestroys, 1);
  }
}

TEST_F(DialogTest, AModelessDialogsDestructorClosesItAndItsWindowForgetsTheObject) {
  auto* d = new RecordingDialog(kModelessTestDialog);
  HWND h = d->GetHwnd();
  ASSERT_TRUE(IsWindow(h));
  delete d;  // no Close first
  EXPECT_FALSE(IsWindow(h));

  // A dialog destroyed with its owner: the object stays usable and harmless.
  Window owner(SW_SHOWNORMAL, "Owner", 0, 0, 200, 100, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  // Owned by a real window: destroying the owner destroys the dialog, and the object must then
  // hold a null handle, so the later Close and delete touch nothing.
  auto* owned = new ModelessDialog(kModelessTestDialog, &owner);
  owned->Run();
  HWND dh = owned->GetHwnd();
  ASSERT_TRUE(IsWindow(dh));
  DestroyWindow(owner.GetHwnd());
  EXPECT_FALSE(IsWindow(dh));
  EXPECT_EQ(owned->GetHwnd(), nullptr);
  owned->Close();
  delete owned;
}

TEST_F(DialogTest, AMissingTemplateLeavesANullHandleAndCloseDoesNothing) {
  // Template 9999 does not exist: Run leaves a null handle, and Close neither fails nor marks the
  // dialog closed.
  ModalDialog modal(9999, static_cast<Window*>(nullptr));
  modal.Run();
  EXPECT_EQ(modal.GetHwnd(), nullptr);
  modal.Close();
  EXPECT_FALSE(modal.IsClosed());
  ModelessDialog modeless(9999, static_cast<HWND>(nullptr));
  modeless.Run();
  EXPECT_EQ(modeless.GetHwnd(), nullptr);
  modeless.Close();
  // The modeless object still reports the dialog kind.
  EXPECT_EQ(modeless.kind, KindDialog);
}

TEST_F(DialogTest, ActivationSetsAndClearsTheActiveModelessDialog) {
  Window main(SW_SHOWNORMAL, "Main", 0, 0, 300, 200, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  RecordingDialog one(kModelessTestDialog), two(kModelessTestDialog);
  // GetActiveModeless follows Windows activation from dialog to dialog, and is cleared when a
  // plain window becomes active.
  SetForegroundWindow(one.GetHwnd());
  SetActiveWindow(one.GetHwnd());
  EXPECT_EQ(GetActiveModeless(), one.GetHwnd());
  SetActiveWindow(two.GetHwnd());
  EXPECT_EQ(GetActiveModeless(), two.GetHwnd());
  SetActiveWindow(main.GetHwnd());
  EXPECT_EQ(GetActiveModeless(), nullptr);

  // Deactivation clears it even when another dialog was made active between.
  DialogProc(one.GetHwnd(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_EQ(GetActiveModeless(), one.GetHwnd());
  SetActiveModeless(two.GetHwnd());
  DialogProc(one.GetHwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(GetActiveModeless(), nullptr);

  // A destroyed dialog is never served again, even one that was recorded
  // as active without Windows' activation.
  SetActiveWindow(main.GetHwnd());
  // two is recorded as active directly; closing it must clear the record.
  SetActiveModeless(two.GetHwnd());
  two.Close();
  EXPECT_EQ(GetActiveModeless(), nullptr);
}

// The application's message loop offers keys to the active modeless dialog before its accelerator
// table. Enter pressed while the dialog is active reaches the dialog's IDOK, and Enter pressed
// while the main window is active fires the accelerator. Quit(5) ends the loop, so MessageLoop
// returns 5.
TEST_F(DialogTest, TheActiveModelessDialogTakesEnterBeforeTheAcceleratorTable) {
  ASSERT_TRUE(GetAccelerators());
  guitest::CommandWindow main("Steps", 300, 200);
  RecordingDialog d(kModelessTestDialog);
  guitest::GuiDriver driver;
  driver.Do("activate the dialog", [&] { SetActiveWindow(d.GetHwnd()); })
      .Expect("the dialog is the active modeless one", [&] { return GetActiveModeless() == d.GetHwnd(); })
      .Do("focus on its OK button", [&] { SetFocus(GetDlgItem(d.GetHwnd(), IDOK)); })
      .Key(VK_RETURN)
      .Do("activate the main window", [&] { SetActiveWindow(main.GetHwnd()); })
      .Expect("no active modeless dialog", [] { return GetActiveModeless() == nullptr; })
      .Key(VK_RETURN)
      .Do("activate the dialog again", [&] { SetActiveWindow(d.GetHwnd()); })
      .Key(VK_RETURN)
      .Quit(5);
  // Cleared just before the loop starts, so only commands caused by the script are counted.
  d.calls.clear();
  driver.Start();
  EXPECT_EQ(TestApplication()->MessageLoop(), 5);
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  std::vector<int> dialogCommands;
  for (const auto& c : d.calls)
    if (c.slot == 4) dialogCommands.push_back(static_cast<int>(c.a));
  EXPECT_EQ(dialogCommands, (std::vector<int>{IDOK, IDOK})) << "the dialog manager took Enter while active";
  EXPECT_EQ(main.commands, std::vector<int>{kAcceleratedCommand}) << "the accelerator fired once inactive";
}

// Pixels of the background pattern: white on odd rows at even columns.
void ExpectPattern(const MemoryBitmap& bitmap, int originX, int originY, COLORREF colour, const char* what) {
  // All wrong pixels are counted, but only the first four are reported.
  int wrong = 0;
  for (int y = originY; y < originY + 16; ++y)
    for (int x = originX; x < originX + 16; ++x) {
      // Offsets are taken from the origin, so the origin must lie on an even row and column of the
      // brush.
      bool dot = (y - originY) % 2 == 1 && (x - originX) % 2 == 0;
      COLORREF want = dot ? RGB(255, 255, 255) : colour;
      if (bitmap.Pixel(x, y) != want && wrong++ < 4)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is 0x" << std::hex << bitmap.Pixel(x, y)
                      << ", expected 0x" << want;
    }
  EXPECT_EQ(wrong, 0) << what;
}

TEST_F(DialogTest, TheBackgroundBrushIsTheColourWithWhiteDots) {
  MemoryBitmap bitmap(16, 16);
  const COLORREF colours[] = {RGB(10, 120, 200), GetSysColor(COLOR_BTNFACE)};
  for (COLORREF colour : colours) {
    HDC screen = GetDC(nullptr);
    // The pattern is made from the instance's bitmap; a null instance gives no brush.
    HBRUSH brush = MakeBackgroundBrush(screen, GetInstance(), colour);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(brush);
    RECT all{0, 0, 16, 16};
    // FillRect starts at (0, 0), so the brush origin lines up with the bitmap's first pixel.
    FillRect(bitmap.Dc(), &all, brush);
    DeleteObject(brush);
    ExpectPattern(bitmap, 0, 0, colour, "pattern brush");
  }
  EXPECT_EQ(MakeBackgroundBrush(bitmap.Dc(), nullptr, 0), nullptr) << "no bitmap, no brush";
}

TEST_F(DialogTest, TheDialogBackgroundAndColoursAreTheSharedLook) {
  ModelessDialog d(kPanelDialog, static_cast<HWND>(nullptr));
  d.Run();
  HWND h = d.GetHwnd();
  UpdateWindow(h);
  RECT client;
  GetClientRect(h, &client);
  MemoryBitmap shown(client.right, client.bottom);
  shown.CopyFromWindow(h);
  // The right half holds no item: the dialog's own background shows there.
  int x0 = client.right / 2 + 8, y0 = 8;
  // Rounded down to even so the dot columns line up with the dialog's pattern; for example 159
  // becomes 158. y0 is already even.
  x0 -= x0 % 2;
  ExpectPattern(shown, x0, y0, GetSysColor(COLOR_BTNFACE), "dialog background");

  MemoryBitmap bitmap(4, 4);
  SetBkColor(bitmap.Dc(), RGB(1, 2, 3));
  // WM_CTLCOLORDLG returns the pattern brush and sets the background to the button face and the
  // text to the button text colour.
  EXPECT_EQ(DialogProc(h, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(bitmap.Dc()), reinterpret_cast<LPARAM>(h)),
            reinterpret_cast<LRESULT>(d.GetPatternBrush()));
  EXPECT_EQ(GetBkColor(bitmap.Dc()), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetTextColor(bitmap.Dc()), GetSysColor(COLOR_BTNTEXT));
  // Statics, edits and buttons get the plain face brush and a face background.
  for (UINT msg : {static_cast<UINT>(WM_CTLCOLORSTATIC), static_cast<UINT>(WM_CTLCOLOREDIT),
                   static_cast<UINT>(WM_CTLCOLORBTN)}) {
    SetBkColor(bitmap.Dc(), RGB(1, 2, 3));
    EXPECT_EQ(DialogProc(h, msg, reinterpret_cast<WPARAM>(bitmap.Dc()), 0),
              reinterpret_cast<LRESULT>(d.GetFaceBrush()))
        << msg;
    EXPECT_EQ(GetBkColor(bitmap.Dc()), GetSysColor(COLOR_BTNFACE)) << msg;
  }
  // List boxes and scroll bars keep the system's colours.
  EXPECT_EQ(DialogProc(h, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(bitmap.Dc()), 0), 0);
  d.Close();
}

TEST_F(DialogTest, OwnerDrawnButtonsArePaintedByDrawBitmapWithThePatternBrush) {
  ModelessDialog d(kDispatchDialog, static_cast<HWND>(nullptr));
  d.Run();
  HWND h = d.GetHwnd();
  MemoryBitmap bitmap(40, 20);
  // Magenta marks any pixel the drawing leaves untouched.
  bitmap.Fill(RGB(255, 0, 255));
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = kDrawnItem;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = GetDlgItem(h, kDrawnItem);
  item.hDC = bitmap.Dc();
  item.rcItem = RECT{0, 0, 40, 20};
  EXPECT_EQ(DialogProc(h, WM_DRAWITEM, kDrawnItem, reinterpret_cast<LPARAM>(&item)), 1);
  // The one-pixel margin is the dialog's pattern: a white dot at (0, 1).
  EXPECT_EQ(bitmap.Pixel(0, 1), RGB(255, 255, 255));
  EXPECT_EQ(bitmap.Pixel(1, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(bitmap.Pixel(20, 3), RGB(255, 0, 255)) << "the face is painted";
  d.Close();
}

struct Expected {
  RECT r;
  bool line;
};

// Where the formula puts an item's panel in the dialog's client coordinates.
RECT PanelRect(HWND dialog, int id) {
  RECT frame, r;
  GetWindowRect(dialog, &frame);
  GetWindowRect(GetDlgItem(dialog, id), &r);
  // Moves the item from screen coordinates to the dialog's client area by subtracting the frame
  // width, and the frame and caption heights, from the window's origin.
  OffsetRect(&r, -(frame.left + GetSystemMetrics(SM_CXFRAME)),
             -(frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION)));
  return r;
}

TEST_F(DialogTest, PanelsOnItems1000And1001AtTheFormulasPositionsButNotAfterAGap) {
  ModelessDialog d(kPanelDialog, static_cast<HWND>(nullptr));
  d.Run();
  HWND h = d.GetHwnd();
  RECT client;
  GetClientRect(h, &client);
  const COLORREF marker = RGB(255, 0, 255);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // The bitmap is 40 pixels larger than the client area, so anything painted beyond the client
  // area would show as a non-marker pixel.
  MemoryBitmap bitmap(client.right + 40, client.bottom + 40);
  bitmap.Fill(marker);
  PAINTSTRUCT ps{};
  ps.hdc = bitmap.Dc();
  ps.rcPaint = RECT{0, 0, bitmap.Width(), bitmap.Height()};
  EXPECT_EQ(d.Paint(h, &ps), 0);

  RECT panel = PanelRect(h, 1000);
  // An item at least 4 pixels tall is drawn as a sunken panel: shadow on top and left, highlight
  // on right and bottom, face inside.
  ASSERT_GE(panel.bottom - panel.top, 4);
  EXPECT_EQ(bitmap.Pixel(panel.left, panel.top), shadow);
  EXPECT_EQ(bitmap.Pixel(panel.left + 5, panel.top), shadow);
  EXPECT_EQ(bitmap.Pixel(panel.left, panel.top + 5), shadow);
  EXPECT_EQ(bitmap.Pixel(panel.right - 1, panel.top + 5), light);
  EXPECT_EQ(bitmap.Pixel(panel.left + 5, panel.bottom - 1), light);
  EXPECT_EQ(bitmap.Pixel(panel.left + 5, panel.top + 5), face);
  EXPECT_EQ(bitmap.Pixel(panel.left - 1, panel.top + 5), marker) << "nothing outside the item";
  EXPECT_EQ(bitmap.Pixel(panel.right, panel.top + 5), marker);

  RECT line = PanelRect(h, 1001);
  // An item under 4 pixels tall becomes a groove: a highlight bottom row with a shadow row above
  // it when there is room.
  ASSERT_LT(line.bottom - line.top, 4);
  EXPECT_EQ(bitmap.Pixel(line.left + 5, line.bottom - 1), light);
  if (line.bottom - line.top >= 2) {
    EXPECT_EQ(bitmap.Pixel(line.left + 5, line.bottom - 2), shadow);
  }
  EXPECT_EQ(bitmap.Pixel(line.left + 5, line.bottom), marker) << "clipped to the item";
  EXPECT_EQ(bitmap.Pixel(line.left + 5, line.top - 1), marker);

  // Item 1003 follows the missing 1002 and is not drawn.
  RECT gap = PanelRect(h, 1003);
  EXPECT_EQ(bitmap.Pixel(gap.left, gap.top), marker) << "1003 after the missing 1002";
  EXPECT_EQ(bitmap.Pixel(gap.left + 5, gap.bottom - 1), marker);

  // Only the paint rectangle is drawn.
  bitmap.Fill(marker);
  // Only the left four columns are in the paint rectangle, so the bottom edge at left + 5 stays
  // marker.
  ps.rcPaint = RECT{panel.left, panel.top, panel.left + 4, panel.bottom};
  d.Paint(h, &ps);
  EXPECT_EQ(bitmap.Pixel(panel.left, panel.top), shadow);
  EXPECT_EQ(bitmap.Pixel(panel.left + 5, panel.bottom - 1), marker);

  // And on the screen: once the new dialog has had all its messages (the
  // frame's paint and the erase come before the client's paint), and after
  // a repaint.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // The second round checks the panels again after a full repaint with erase and frame.
  for (int round = 0; round < 2; ++round) {
    MemoryBitmap shown(client.right, client.bottom);
    shown.CopyFromWindow(h);
    EXPECT_EQ(shown.Pixel(panel.left, panel.top), shadow) << "round " << round;
    EXPECT_EQ(shown.Pixel(panel.left + 5, panel.bottom - 1), light) << "round " << round;
    EXPECT_EQ(shown.Pixel(panel.left + 5, panel.top + 5), face) << "round " << round;
    EXPECT_EQ(shown.Pixel(line.left + 5, line.bottom - 1), light) << "round " << round;
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW | RDW_UPDATENOW);
  }
  d.Close();
}

TEST_F(DialogTest, NoItem1000NoPanels) {
  // This template has no item 1000, so item 1001 is left unpainted as well.
  ModelessDialog d(kNoPanelDialog, static_cast<HWND>(nullptr));
  d.Run();
  HWND h = d.GetHwnd();
  MemoryBitmap bitmap(400, 300);
  bitmap.Fill(RGB(255, 0, 255));
  PAINTSTRUCT ps{};
  ps.hdc = bitmap.Dc();
  ps.rcPaint = RECT{0, 0, 400, 300};
  d.Paint(h, &ps);
  RECT r = PanelRect(h, 1001);
  EXPECT_EQ(bitmap.Pixel(r.left, r.top), RGB(255, 0, 255));
  EXPECT_EQ(bitmap.Pixel(r.left + 5, r.bottom - 1), RGB(255, 0, 255));
  d.Close();
}

TEST_F(DialogTest, MenusOfADialog) {
  ModelessDialog d(kModelessTestDialog, static_cast<HWND>(nullptr));
  d.Run();
  {
    // A menu attached to a dialog's window is not owned by the Menu, so the menu stays in place
    // after the Menu object goes out of scope.
    Menu menu(kTestDialogMenu, &d);
    ASSERT_TRUE(menu.GetHandle());
    EXPECT_EQ(GetMenu(d.GetHwnd()), menu.GetHandle());
    EXPECT_FALSE(menu.Owns()) << "the dialog's window frees it";
    menu.Check(kMenuItemA, 1);
    menu.Disable(kMenuItemB);
    EXPECT_TRUE(guitest::MenuState(menu.GetHandle(), kMenuItemA) & MF_CHECKED);
    EXPECT_TRUE(guitest::MenuState(menu.GetHandle(), kMenuItemB) & MF_GRAYED);
  }
  EXPECT_TRUE(IsMenu(GetMenu(d.GetHwnd())));
  SystemMenu system(&d);
  EXPECT_EQ(system.GetHandle(), GetSystemMenu(d.GetHwnd(), FALSE));
  EXPECT_FALSE(system.Owns());
  // With no dialog, the Menu owns its handle.
  Menu loose(kTestDialogMenu, static_cast<Dialog*>(nullptr));
  EXPECT_TRUE(loose.Owns());
  d.Close();
}

}  // namespace

namespace {
// Each library icon, drawn 32 by 32 over magenta, must leave the corners magenta and cover the
// centre.
TEST(LibraryResources, TheIconsAreTransparentOutsideTheirDisc) {
  for (int id : {1002, 1003}) {
    HICON icon = LoadIconA(GetInstance(), MAKEINTRESOURCEA(id));
    ASSERT_TRUE(icon) << id;
    MemoryBitmap bitmap(32, 32);
    bitmap.Fill(RGB(255, 0, 255));
    DrawIconEx(bitmap.Dc(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(bitmap.Pixel(0, 0), RGB(255, 0, 255)) << id;
    EXPECT_EQ(bitmap.Pixel(31, 31), RGB(255, 0, 255)) << id;
    EXPECT_NE(bitmap.Pixel(16, 16), RGB(255, 0, 255)) << id;
  }
}
}  // namespace
