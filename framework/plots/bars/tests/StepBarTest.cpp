// The command bars' frame under Wine: tooltips (tools, tip texts, what the
// message hook relays, nested bars) and the hidden owner windows that keep
// the main window usable while a bar's modal loop runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <map>
#include <string>

#include "BarOwnerWindow.h"
#include "BarTooltips.h"
#include "GuiDriver.h"
#include "StepBar.h"

namespace {

constexpr int kBar = 9100, kNext = 5101, kPrev = 5102, kQuit = 5109, kNoText = 2, kOk = 9998, kLabel = 201;
const int32_t kTools[] = {kOk, kQuit, kNext, kPrev, kNoText};

// A bar whose test body runs inside its own modal loop (at the first tick
// of a thread timer), then closes it.
class TestBar : public StepBar {
public:
  TestBar(Window* owner, std::function<void(TestBar&)> body, bool withTips = true)
      : StepBar(kBar, owner), body(std::move(body)), withTips(withTips) {
    Run();
  }
  LRESULT OnInitDialog() override {
    if (withTips) hooked = CreateTooltips(kTools, sizeof kTools / sizeof kTools[0]);
    SetTimer(hwnd, 1, 10, nullptr);
    return 0;
  }
  LRESULT OnTimer(WPARAM id) override {
    // The dialog shows once its loop first runs idle: wait for that (a
    // second at most) so the body sees the bar as the user does.
    if (!IsWindowVisible(hwnd) && ++ticks < 100) return 0;
    KillTimer(hwnd, id);
    if (body) body(*this);
    Close();
    return 0;
  }
  HWND Handle() const { return hwnd; }
  std::function<void(TestBar&)> body;
  bool withTips;
  bool hooked = false;
  int ticks = 0;
  int quits = 0;

protected:
  void QuitSequence() override { ++quits; }
};

// Counts what reaches a tooltip control through TTM_RELAYEVENT for the one
// window the test posts to (the real cursor may move over other children).
std::map<UINT, int> gRelayed;
int gRelayedElsewhere = 0;
HWND gWatched = nullptr, gElsewhere = nullptr;
WNDPROC gTooltipProc = nullptr;
LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  const MSG* relayed = reinterpret_cast<const MSG*>(l);
  if (m == TTM_RELAYEVENT && relayed && relayed->hwnd == gWatched) ++gRelayed[relayed->message];
  if (m == TTM_RELAYEVENT && relayed && relayed->hwnd == gElsewhere) ++gRelayedElsewhere;
  return CallWindowProcA(gTooltipProc, h, m, w, l);
}

// Posts the message to the window and lets the thread retrieve it, as a
// loop does (the hook sees only retrieved messages).
void PostAndPump(HWND window, UINT message) {
  PostMessageA(window, message, 0, MAKELPARAM(3, 3));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::string TipOf(HWND bar, int id) {
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = BarTooltips.tooltipWindow;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(bar, id));
  info.hdr.code = TTN_NEEDTEXTA;
  SendMessageA(bar, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  return info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA ? info.lpszText : "(none)";
}

}  // namespace

TEST(BarTooltips, ToolsTipTextsAndRemoval) {
  BarOwnerWindow owner(SW_HIDE, "1", 0, 0, 640, 1);
  HWND tooltip = nullptr;
  TestBar bar(&owner, [&](TestBar& b) {
    EXPECT_TRUE(b.hooked);
    EXPECT_EQ(BarTooltips.dialog, b.Handle());
    tooltip = BarTooltips.tooltipWindow;
    ASSERT_NE(tooltip, nullptr);
    EXPECT_NE(BarTooltips.hook, nullptr);
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 5) << "one tool per control of the list";
    // The tool of the Quit button is that button's window.
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = b.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(b.Handle(), kQuit));
    EXPECT_TRUE(SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), static_cast<UINT>(TTF_IDISHWND | TTF_SUBCLASS));
    EXPECT_EQ(TipOf(b.Handle(), kQuit), "Immediate Quit");
    EXPECT_EQ(TipOf(b.Handle(), kPrev), "Go to Previous Kalvion Element ") << "with its trailing blank";
    EXPECT_EQ(std::string(b.LastTipText()), "Go to Previous Kalvion Element ");
    EXPECT_EQ(TipOf(b.Handle(), kNoText), "") << "an id without a string shows nothing";
    // Another notification is not answered.
    NMHDR other{tooltip, 0, static_cast<UINT>(TTN_SHOW)};
    EXPECT_EQ(SendMessageA(b.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other)), 0);
    b.RemoveTooltips();
    EXPECT_FALSE(IsWindow(tooltip)) << "the quit sequence destroys the tooltip control";
    EXPECT_EQ(BarTooltips.hook, nullptr) << "and unhooks";
    EXPECT_EQ(TooltipDialogCount(), 0u);
  });
  EXPECT_EQ(BarTooltips.dialog, nullptr);
}

TEST(BarTooltips, HookRelaysSingleMouseMessagesOfTheBarsChildrenOnly) {
  SetCursorPos(1000, 700);  // away from the bar
  BarOwnerWindow owner(SW_HIDE, "1", 0, 0, 640, 1);
  BarOwnerWindow elsewhere(SW_SHOWNOACTIVATE, "other", 0, 100, 200, 100);
  TestBar bar(&owner, [&](TestBar& b) {
    ASSERT_NE(BarTooltips.tooltipWindow, nullptr);
    gRelayed.clear();
    gTooltipProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        BarTooltips.tooltipWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
    HWND next = GetDlgItem(b.Handle(), kNext);
    HWND label = GetDlgItem(b.Handle(), kLabel);
    gWatched = label;
    gElsewhere = elsewhere.GetHwnd();
    gRelayedElsewhere = 0;
    for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDBLCLK}) {
      PostAndPump(label, m);  // no tool, but a child of the bar
      PostAndPump(elsewhere.GetHwnd(), m);
    }
    // Hovering a tool also reaches the control through its subclass; count
    // only what the hook sends for the label (no tool).
    SetWindowLongPtrA(BarTooltips.tooltipWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gTooltipProc));
    EXPECT_EQ(gRelayed[WM_MOUSEMOVE], 1);
    EXPECT_EQ(gRelayed[WM_LBUTTONDOWN], 1);
    EXPECT_EQ(gRelayed[WM_LBUTTONUP], 1);
    EXPECT_EQ(gRelayed[WM_RBUTTONDOWN], 1);
    EXPECT_EQ(gRelayed[WM_RBUTTONUP], 1);
    EXPECT_EQ(gRelayed[WM_LBUTTONDBLCLK], 0) << "a double click is not relayed";
    EXPECT_EQ(gRelayedElsewhere, 0) << "nor a window that is no child of the bar";
    (void)next;
  });
}

TEST(BarTooltips, NestedBarsEachRemoveTheirOwn) {
  BarOwnerWindow outerOwner(SW_HIDE, "1", 0, 0, 640, 1);
  HWND outerTip = nullptr, innerTip = nullptr, outerDialog = nullptr;
  TestBar outer(&outerOwner, [&](TestBar& o) {
    outerDialog = o.Handle();
    outerTip = BarTooltips.tooltipWindow;
    BarOwnerWindow innerOwner(SW_HIDE, "2", 0, 0, 640, 1);
    TestBar inner(&innerOwner, [&](TestBar& i) {
      innerTip = BarTooltips.tooltipWindow;
      EXPECT_EQ(BarTooltips.dialog, i.Handle()) << "the newest bar's tips are current";
      EXPECT_NE(innerTip, outerTip);
      EXPECT_EQ(TooltipDialogCount(), 2u);
      gRelayed.clear();
      gTooltipProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(outerTip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
      gWatched = GetDlgItem(o.Handle(), kLabel);
      PostAndPump(gWatched, WM_MOUSEMOVE);
      SetWindowLongPtrA(outerTip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gTooltipProc));
      EXPECT_EQ(gRelayed[WM_MOUSEMOVE], 1) << "the older bar's children still reach its own control";
    });
    EXPECT_FALSE(IsWindow(innerTip)) << "the inner bar's close removed its tooltip control";
    EXPECT_TRUE(IsWindow(outerTip));
    EXPECT_EQ(BarTooltips.dialog, outerDialog) << "the remaining bar is current again";
    EXPECT_EQ(BarTooltips.tooltipWindow, outerTip);
    EXPECT_NE(BarTooltips.hook, nullptr) << "its hook stays";
  });
  EXPECT_EQ(TooltipDialogCount(), 0u);
  EXPECT_EQ(BarTooltips.hook, nullptr);
}

TEST(BarTooltips, ADialogWithoutTooltipControlGetsNoToolAndNoHook) {
  // A destroyed window cannot own a tooltip control: creation fails.
  BarOwnerWindow* gone = new BarOwnerWindow(SW_HIDE, "x", 0, 0, 10, 10);
  HWND dead = gone->GetHwnd();
  delete gone;
  const int32_t ids[] = {kQuit};
  EXPECT_FALSE(CreateDialogTooltips(dead, ids, 1));
  EXPECT_EQ(BarTooltips.tooltipWindow, nullptr);
  EXPECT_EQ(BarTooltips.hook, nullptr);
  EXPECT_EQ(AddButtonTool(kQuit), 0);
  EXPECT_EQ(TooltipDialogCount(), 0u);
  // A bar without tips still runs and closes.
  BarOwnerWindow owner(SW_HIDE, "1", 0, 0, 640, 1);
  bool ran = false;
  TestBar bar(&owner, [&](TestBar&) { ran = true; }, false);
  EXPECT_TRUE(ran);
}

TEST(BarOwnerWindow, HiddenOwnerKeepsTheMainWindowUsable) {
  BarOwnerWindow mainWindow(SW_SHOWNORMAL, "main", 50, 50, 300, 200);
  DlDpBarOwnerWindow owner(SW_HIDE, "2", 0, 0, 640, 1);
  bool sawBar = false;
  TestBar bar(&owner, [&](TestBar& b) {
    sawBar = IsWindowVisible(b.Handle()) != 0;
    EXPECT_FALSE(IsWindowEnabled(owner.GetHwnd())) << "the bar's loop disables its owner";
    EXPECT_FALSE(IsWindowVisible(owner.GetHwnd())) << "which is never shown";
    EXPECT_TRUE(IsWindowEnabled(mainWindow.GetHwnd())) << "the main window stays usable";
    b.MoveToRow(28);
    RECT r;
    GetWindowRect(b.Handle(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 28);
    // A bar ended by WM_CLOSE drops its tooltips as well.
    SendMessageA(b.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(TooltipDialogCount(), 0u);
  });
  EXPECT_TRUE(sawBar);
  EXPECT_TRUE(IsWindowEnabled(mainWindow.GetHwnd()));
  EXPECT_FALSE(IsWindowVisible(owner.GetHwnd()));
  char title[8] = "";
  GetWindowTextA(owner.GetHwnd(), title, sizeof title);
  EXPECT_STREQ(title, "2");
  RECT r;
  GetWindowRect(owner.GetHwnd(), &r);
  EXPECT_EQ(r.right - r.left, 640);
}

// The bar's own Quit and a WM_CLOSE (the keyboard's close) both end it
// through its quit sequence, once however often it is closed.
TEST(StepBar, EveryRoadOfClosingRunsTheQuitSequenceOnce) {
  BarOwnerWindow owner(SW_HIDE, "1", 0, 0, 640, 1);
  TestBar byMessage(&owner, [](TestBar& b) { SendMessageA(b.Handle(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(byMessage.quits, 1);
  TestBar byQuit(&owner, [](TestBar& b) { b.Close(); });
  EXPECT_EQ(byQuit.quits, 1);
  EXPECT_EQ(TooltipDialogCount(), 0u);
}
