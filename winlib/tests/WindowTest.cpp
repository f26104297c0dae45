/*
 * Checks that the Window base class turns messages into its virtual handlers with decoded
 * arguments and returns the handler's result from the window procedure. It also checks that the
 * painting context and extent exist only during a paint, and which WM_SETCURSOR calls reach the
 * handler. Windows may delete their own object from a handler, and an object forgets a handle that
 * was destroyed under it. It covers the Device selection bookkeeping for pens and brushes, and
 * when a Menu wrapper destroys its menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application.h"
#include "Brush.h"
#include "Menu.h"
#include "Pen.h"
#include "Window.h"
#include "test_ids.h"

namespace {

// One handler call: a slot number and two arguments widened to long long so handles, codes and
// unsigned 16-bit values fit. Equality compares all three for EXPECT_EQ.
struct Call {
  int slot;
  long long a, b;
  bool operator==(const Call& o) const { return slot == o.slot && a == o.a && b == o.b; }
};

// Records which handler slot each message reached, with its arguments.
class RecordingWindow : public Window {
public:
  RecordingWindow()
      : Window(SW_SHOWNORMAL, "Recorder", 10, 10, 300, 200, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {}
  std::vector<Call> calls;
  bool hdcInPaint = false;
  RECT extentInPaint{};

  // Checks whether GetHDC is the paint structure's context while painting and keeps the extent
  // seen then; it records slot 2 but returns 0, unlike the other handlers.
  LRESULT OnPaint(PAINTSTRUCT* ps) override {
    hdcInPaint = GetHDC() != nullptr && GetHDC() == ps->hdc;
    GetExtent(&extentInPaint);
    calls.push_back({2, 0, 0});
    return 0;
  }
  LRESULT OnDestroy() override { return Rec(3); }
  LRESULT OnClose() override { return Rec(4); }
  LRESULT OnSetCursor() override { return Rec(5); }
  LRESULT OnCommand(int32_t id) override { return Rec(6, id); }
  LRESULT OnUser(WPARAM w, LPARAM l) override { return Rec(7, w, l); }
  LRESULT OnEraseBkgnd() override { return Rec(8); }
  LRESULT OnKeyDown(int32_t k) override { return Rec(9, k); }
  LRESULT OnKeyUp(int32_t k) override { return Rec(10, k); }
  LRESULT OnChar(int32_t c) override { return Rec(11, c); }
  LRESULT OnRButtonDown(POINT* p) override { return Rec(12, p->x, p->y); }
  LRESULT OnLButtonDown(POINT* p) override { return Rec(13, p->x, p->y); }
  LRESULT OnRButtonUp(POINT* p) override { return Rec(14, p->x, p->y); }
  LRESULT OnLButtonUp(POINT* p) override { return Rec(15, p->x, p->y); }
  LRESULT OnLButtonDblClk(POINT* p) override { return Rec(16, p->x, p->y); }
  // Packs both coordinates into one value: 13,14 becomes 1300014.
  LRESULT OnMouseMove(POINT* p, WPARAM keys) override { return Rec(17, p->x * 100000 + p->y, keys); }
  LRESULT OnSysCommand(int32_t c) override { return Rec(18, c); }
  LRESULT OnNotify(NMHDR* h) override { return Rec(19, h->code); }
  LRESULT OnSize(int32_t w, int32_t h) override { return Rec(20, w, h); }
  LRESULT OnTimer(WPARAM id) override { return Rec(21, id); }
  LRESULT OnCtlColor(HDC dc, HWND c) override {
    return Rec(22, reinterpret_cast<long long>(dc), reinterpret_cast<long long>(c));
  }
  LRESULT OnVScroll(int32_t code, int32_t pos) override { return Rec(23, code, pos); }
  LRESULT OnHScroll(int32_t code, int32_t pos) override { return Rec(24, code, pos); }

private:
  // Each recorded handler returns 1000 plus its slot, so the test can tell that its result left
  // the window procedure.
  LRESULT Rec(int slot, long long a = 0, long long b = 0) {
    calls.push_back({slot, a, b});
    return 1000 + slot;  // the handler's result must come back from the procedure
  }
};

TEST(WindowDispatch, MessagesReachTheirSlotsWithDecodedArguments) {
  RecordingWindow w;
  HWND h = w.GetHwnd();
  ASSERT_TRUE(h);
  EXPECT_EQ(Window::FromHandle(h), &w);
  NMHDR nm{h, 5, static_cast<UINT>(-12)};
  // Each case gives the message, its parameters and the call it must produce. The expectations
  // show the decoding: WM_KEYDOWN and WM_SYSCOMMAND pass only the low word of wParam, WM_COMMAND
  // passes only the id, mouse coordinates stay unsigned (0xFFF6, not -10), and the three
  // WM_CTLCOLOR messages share slot 22.
  struct Case { UINT msg; WPARAM wp; LPARAM lp; Call want; } cases[] = {
      {WM_CLOSE, 0, 0, {4, 0, 0}},
      {WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), 1234, {6, 77, 0}},  // id only
      {WM_USER, 5, 6, {7, 5, 6}},
      {WM_ERASEBKGND, 0, 0, {8, 0, 0}},
      {WM_KEYDOWN, 0x10041, 0, {9, 0x41, 0}},
      {WM_KEYUP, 0x42, 0, {10, 0x42, 0}},
      {WM_CHAR, 'x', 0, {11, 'x', 0}},
      {WM_RBUTTONDOWN, 0, MAKELPARAM(3, 4), {12, 3, 4}},
      {WM_LBUTTONDOWN, 0, MAKELPARAM(0xFFF6, 7), {13, 0xFFF6, 7}},  // unsigned 16-bit
      {WM_RBUTTONUP, 0, MAKELPARAM(8, 0xFFFF), {14, 8, 0xFFFF}},
      {WM_LBUTTONUP, 0, MAKELPARAM(9, 10), {15, 9, 10}},
      {WM_LBUTTONDBLCLK, 0, MAKELPARAM(11, 12), {16, 11, 12}},
      {WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(13, 14), {17, 13 * 100000 + 14, MK_SHIFT}},
      {WM_SYSCOMMAND, 0x10000 | 0xF010, 0, {18, 0xF010, 0}},
      {WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&nm), {19, static_cast<UINT>(-12), 0}},
      {WM_SIZE, 0, MAKELPARAM(300, 150), {20, 300, 150}},
      {WM_TIMER, 99, 0, {21, 99, 0}},
      {WM_CTLCOLOREDIT, 0x100, 0x200, {22, 0x100, 0x200}},
      {WM_CTLCOLORLISTBOX, 0x101, 0x201, {22, 0x101, 0x201}},
      {WM_CTLCOLORSTATIC, 0x102, 0x202, {22, 0x102, 0x202}},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0, {23, SB_THUMBTRACK, 40}},
      {WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0, {24, SB_LINEDOWN, 0}},
  };
  for (const auto& c : cases) {
    w.calls.clear();
    LRESULT r = SendMessageA(h, c.msg, c.wp, c.lp);
    // Exactly one handler per message; the ASSERT stops the loop before calls[0] is read when none
    // ran.
    ASSERT_EQ(w.calls.size(), 1u) << "message 0x" << std::hex << c.msg;
    EXPECT_EQ(w.calls[0], c.want) << "message 0x" << std::hex << c.msg << " reached slot "
                                  << std::dec << w.calls[0].slot << " (" << w.calls[0].a << ", "
                                  << w.calls[0].b << ")";
    EXPECT_EQ(r, 1000 + c.want.slot) << "message 0x" << std::hex << c.msg;
  }
}

TEST(WindowDispatch, PaintSetsTheExtentAndTheDeviceContextOnlyDuringThePaint) {
  RecordingWindow w;
  w.calls.clear();
  // InvalidateRect and UpdateWindow make WM_PAINT arrive at once. Other calls may come first, so
  // only the last one is checked.
  InvalidateRect(w.GetHwnd(), nullptr, FALSE);
  UpdateWindow(w.GetHwnd());
  ASSERT_FALSE(w.calls.empty());
  EXPECT_EQ(w.calls.back().slot, 2);
  EXPECT_TRUE(w.hdcInPaint);
  RECT client;
  GetClientRect(w.GetHwnd(), &client);
  EXPECT_EQ(w.extentInPaint.right, client.right);
  EXPECT_EQ(w.extentInPaint.bottom, client.bottom);
  EXPECT_EQ(w.Width(), client.right);
  // The context is cleared after the paint, while Width keeps the extent seen during the paint.
  EXPECT_EQ(w.GetHDC(), nullptr);  // cleared after EndPaint
}

TEST(WindowDispatch, SetCursorOnlyForTheWindowsOwnClientArea) {
  RecordingWindow w;
  HWND child = CreateWindowA("BUTTON", "b", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, w.GetHwnd(),
                             nullptr, GetInstance(), nullptr);
  w.calls.clear();
  // Only wParam equal to the window itself together with HTCLIENT reaches slot 5; a child's handle
  // or the caption hit code go to default processing and record nothing.
  SendMessageA(w.GetHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.GetHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  ASSERT_EQ(w.calls.size(), 1u);
  EXPECT_EQ(w.calls[0].slot, 5);
  w.calls.clear();
  SendMessageA(w.GetHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  SendMessageA(w.GetHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.GetHwnd()), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
  EXPECT_TRUE(w.calls.empty());  // default processing
  DestroyWindow(child);
}

TEST(WindowBase, ClosedByTheUserTheBaseWindowStaysOpen) {
  // A null title gives "My Window". The base class answers WM_CLOSE and WM_VSCROLL with 0 and the
  // window stays.
  Window w(SW_SHOWNORMAL, nullptr, 0, 0, 100, 100, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  char title[64] = {};
  GetWindowTextA(w.GetHwnd(), title, sizeof title);
  EXPECT_STREQ(title, "My Window");
  EXPECT_EQ(SendMessageA(w.GetHwnd(), WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(w.GetHwnd()));
  EXPECT_EQ(SendMessageA(w.GetHwnd(), WM_VSCROLL, SB_LINEDOWN, 0), 0);
  // WM_SETTEXT is not in the table: default processing.
  SendMessageA(w.GetHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Renamed"));
  GetWindowTextA(w.GetHwnd(), title, sizeof title);
  EXPECT_STREQ(title, "Renamed");
}

// Deletes itself when closed, as the listing window does.
class SelfDeletingWindow : public Window {
public:
  // The destructor sets the flag; the test expects the window handle to be gone once the object is
  // deleted from its own OnClose.
  explicit SelfDeletingWindow(bool* gone)
      : Window(SW_SHOWNORMAL, "Self", 0, 0, 100, 100, nullptr, nullptr, WS_OVERLAPPEDWINDOW), gone(gone) {}
  ~SelfDeletingWindow() override { *gone = true; }
  LRESULT OnClose() override {
    delete this;
    return 0;
  }
  bool* gone;
};

// Destroys its own window on close and counts the OnDestroy calls.
class DestroyOnCloseWindow : public Window {
public:
  DestroyOnCloseWindow() : Window(SW_SHOWNORMAL, "Closer", 0, 0, 100, 100, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {}
  LRESULT OnClose() override {
    DestroyWindow(hwnd);
    return 0;
  }
  int destroys = 0;
  LRESULT OnDestroy() override {
    ++destroys;
    return 0;
  }
};

TEST(WindowLifetime, AHandlerMayDeleteItsOwnObject) {
  bool gone = false;
  auto* w = new SelfDeletingWindow(&gone);
  HWND h = w->GetHwnd();
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_TRUE(gone);
  EXPECT_FALSE(IsWindow(h));
}

TEST(WindowLifetime, AnObjectWhoseWindowWasClosedForgetsTheHandle) {
  auto* w = new DestroyOnCloseWindow;
  HWND h = w->GetHwnd();
  // The close is posted, and the loop drains the queue until it is empty, so DestroyWindow runs
  // within the dispatch.
  PostMessageA(h, WM_CLOSE, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(IsWindow(h));
  // The object keeps living but holds no handle and is no longer found from the old one; OnDestroy
  // ran once.
  EXPECT_EQ(w->GetHwnd(), nullptr);
  EXPECT_EQ(Window::FromHandle(h), nullptr);
  EXPECT_EQ(w->destroys, 1);
  // A new window may get the same handle value: deleting the old object
  // must leave it alone.
  Window other(SW_SHOWNORMAL, "Other", 0, 0, 50, 50, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  delete w;
  EXPECT_TRUE(IsWindow(other.GetHwnd()));
}

// A device over a memory context, to watch the selection bookkeeping.
class MemoryContextDevice : public Device {
public:
  // A memory context compatible with the screen, made in the constructor and deleted in the
  // destructor; GetHDC hands it to the base class.
  MemoryContextDevice() : Device(KindMemoryDevice), dc(CreateCompatibleDC(nullptr)) {}
  ~MemoryContextDevice() override { DeleteDC(dc); }
  HDC GetHDC() override { return dc; }
  HDC dc;
};

TEST(DeviceSelection, OneNullSelectionRestoresTheContextsOwnObject) {
  MemoryContextDevice d;
  RECT extent;
  d.GetExtent(&extent);
  // The OR is zero only when all four sides are zero.
  EXPECT_EQ(extent.left | extent.top | extent.right | extent.bottom, 0);  // never uninitialised
  HGDIOBJ ownPen = GetCurrentObject(d.dc, OBJ_PEN);
  HGDIOBJ ownBrush = GetCurrentObject(d.dc, OBJ_BRUSH);
  // Nothing has been saved yet, so a null selection returns null and leaves the context's own pen.
  EXPECT_EQ(d.SelectPen(nullptr), nullptr);  // never selected: nothing happens
  EXPECT_EQ(GetCurrentObject(d.dc, OBJ_PEN), ownPen);

  Pen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 2, RGB(0, 0, 255));
  Brush grey(RGB(128, 128, 128));
  EXPECT_EQ(d.SelectPen(&red), nullptr);
  EXPECT_EQ(GetCurrentObject(d.dc, OBJ_PEN), red.GetHandle());
  // Each selection returns the Pen object selected before it.
  EXPECT_EQ(d.SelectPen(&blue), &red);
  EXPECT_EQ(GetCurrentObject(d.dc, OBJ_PEN), blue.GetHandle());
  d.SelectBrush(&grey);
  // The null selection returns the last Pen and puts back the pen the context had at first. Pens
  // and brushes are saved separately, so the brush stays grey until its own null selection.
  EXPECT_EQ(d.SelectPen(nullptr), &blue);
  EXPECT_EQ(GetCurrentObject(d.dc, OBJ_PEN), ownPen);
  EXPECT_EQ(GetCurrentObject(d.dc, OBJ_BRUSH), grey.GetHandle());  // kinds are independent
  EXPECT_EQ(d.SelectBrush(nullptr), &grey);
  EXPECT_EQ(GetCurrentObject(d.dc, OBJ_BRUSH), ownBrush);
  // After a restore, the next selection saves afresh.
  d.SelectPen(&red);
  d.SelectPen(nullptr);
  EXPECT_EQ(GetCurrentObject(d.dc, OBJ_PEN), ownPen);
}

TEST(MenuOwnership, AMenuGivenToAWindowIsFreedByTheWindow) {
  Window w(SW_SHOWNORMAL, "Menus", 0, 0, 200, 200, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  // A menu handed to a window reports Owns false, so deleting the wrapper leaves the menu alive.
  auto* owned = new Menu(kTestMenu, &w);
  HMENU h = owned->GetHandle();
  ASSERT_TRUE(h);
  EXPECT_EQ(GetMenu(w.GetHwnd()), h);
  EXPECT_FALSE(owned->Owns());
  delete owned;
  EXPECT_TRUE(IsMenu(h));  // still the window's

  // Without a window the wrapper owns the menu, and deleting it destroys the handle.
  auto* free = new Menu(kTestMenu, static_cast<Window*>(nullptr));
  HMENU f = free->GetHandle();
  ASSERT_TRUE(f);
  EXPECT_TRUE(free->Owns());
  delete free;
  EXPECT_FALSE(IsMenu(f));
}

TEST(MenuOwnership, CheckEnableDisableAndTheSystemMenu) {
  Window w(SW_SHOWNORMAL, "Menus", 0, 0, 200, 200, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  Menu menu(kTestMenu, &w);
  menu.Check(kTestItem, 1);
  EXPECT_TRUE(GetMenuState(menu.GetHandle(), kTestItem, MF_BYCOMMAND) & MF_CHECKED);
  menu.Check(kTestItem, 0);
  EXPECT_FALSE(GetMenuState(menu.GetHandle(), kTestItem, MF_BYCOMMAND) & MF_CHECKED);
  menu.Disable(kTestItem);
  EXPECT_TRUE(GetMenuState(menu.GetHandle(), kTestItem, MF_BYCOMMAND) & MF_GRAYED);
  menu.Enable(kTestItem);
  EXPECT_FALSE(GetMenuState(menu.GetHandle(), kTestItem, MF_BYCOMMAND) & MF_GRAYED);

  HMENU sys;
  {
    // Appending a separator and an item adds two entries; leaving the scope destroys only the
    // wrapper, not the window's system menu.
    SystemMenu system(&w);
    sys = system.GetHandle();
    ASSERT_TRUE(sys);
    int before = GetMenuItemCount(sys);
    system.AppendSeparator();
    system.Append(8013, "About...");
    EXPECT_EQ(GetMenuItemCount(sys), before + 2);
  }
  EXPECT_TRUE(IsMenu(GetSystemMenu(w.GetHwnd(), FALSE)));  // not destroyed with the wrapper

  Menu missing(4711, static_cast<Window*>(nullptr));  // no such resource
  // The wrapper's handle is null, and Append on it returns false.
  EXPECT_EQ(missing.GetHandle(), nullptr);
  EXPECT_FALSE(missing.Append(1, "x"));
}

}  // namespace
