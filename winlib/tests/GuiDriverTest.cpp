// The test driver itself: a hung dialog fails cleanly, steps reach nested
// modal loops, modifier keys reach the accelerator table.
#include <gtest/gtest.h>

#include <vector>

#include "GuiDriver.h"
#include "GuiTest.h"
#include "MessageDialog.h"
#include "ModalDialog.h"
#include "Window.h"
#include "WinTestMain.h"
#include "dialog_ids.h"

namespace {

using guitest::GuiDriver;

// Ignores every command and the close box.
class StubbornDialog : public ModalDialog {
public:
  // Run is called in the constructor, so building the object blocks until the modal loop ends.
  // With Close doing nothing, the IDOK click does not end it; only the driver's rescue does.
  StubbornDialog() : ModalDialog(kModalTestDialog, static_cast<Window*>(nullptr)) { Run(); }
  void Close() override {}
};

TEST(GuiDriver, AHungDialogFailsCleanlyAfterTheTimeLimit) {
  // A 300 ms limit. Of the four steps, step 3 never finds its dialog, so the limit ends the
  // scenario with exactly one failure, and step 4 is dropped.
  GuiDriver d(300);
  d.WaitDialog("Modal").Click(IDOK).WaitDialog("A dialog that never comes").Click(IDOK);
  d.Start();
  DWORD start = GetTickCount();
  StubbornDialog stubborn;  // returns only because the driver ends it
  DWORD took = GetTickCount() - start;
  EXPECT_FALSE(d.Finish());
  EXPECT_TRUE(d.TimedOut());
  ASSERT_EQ(d.Failures().size(), 1u) << d.Report();
  EXPECT_NE(d.Failures()[0].find("step 3 of 4: dialog \"A dialog that never comes\""), std::string::npos)
      << d.Failures()[0];
  // The failure text lists the thread's windows as they were, and the stubborn dialog was still
  // open then.
  EXPECT_NE(d.Failures()[0].find("#32770 \"Modal\""), std::string::npos) << "the windows at the time";
  // 5000 ms leaves room above the 300 ms limit for the rescue to close the dialog.
  EXPECT_LT(took, 5000u);
  EXPECT_EQ(guitest::FindDialog(nullptr), nullptr);
}

TEST(GuiDriver, StepsRunInsideTheLoopThatAnEarlierStepOpened) {
  class Outer : public ModalDialog {
  public:
    Outer() : ModalDialog(kModalTestDialog, static_cast<Window*>(nullptr)) { Run(); }
    // The info box's constructor returns only once the box is closed, so GetResult is read after
    // the driver's Click(999).
    LRESULT OnCommand(int32_t id, int32_t) override {
      if (id == kPushItem) {
        MessageDialog info(MessageDialog::kInformation, this, "inner");
        innerResult = info.GetResult();
      }
      if (id == IDOK) Close();
      return 0;
    }
    int innerResult = -1;
  };
  GuiDriver d;
  std::vector<std::string> seen;
  // Sent, not posted: the Do step does not return until the info box closes, so every step up to
  // Click(999) must run inside the box's own loop.
  d.WaitDialog("Modal")
      .Do("open the inner dialog from here", [&] { SendMessageA(d.Current(), WM_COMMAND, kPushItem, 0); })
      .WaitDialog("Info")
      .ExpectText(201, "inner")
      .Do("note", [&] { seen.push_back("inner"); })
      .Click(999)
      .WaitDialog("Modal")
      .Do("note", [&] { seen.push_back("outer"); })
      .Click(IDOK)
      .WaitGone();
  d.Start();
  Outer outer;
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(outer.innerResult, 1);
  // "inner" comes first, which shows those steps ran while the outer dialog's command was still
  // being handled.
  EXPECT_EQ(seen, (std::vector<std::string>{"inner", "outer"}));
}

TEST(GuiDriver, ControlKeysReachTheAcceleratorsAndAreReleasedAfterwards) {
  guitest::CommandWindow w("Keys", 200, 100);
  GuiDriver d;
  // The focus must be on the window, because Key posts to the focus window.
  d.Do("focus", [&] { SetFocus(w.GetHwnd()); })
      .Key('Q', true)
      .Key('Q')  // without Control: no accelerator
      .Pause(50)
      .Expect("Control released", [] { return (GetKeyState(VK_CONTROL) & 0x8000) == 0; })
      .Quit(3);
  d.Start();
  EXPECT_EQ(TestApplication()->MessageLoop(), 3);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(w.commands, std::vector<int>{kControlQ});
}

TEST(GuiDriver, FindersAndReaders) {
  Window w(SW_SHOWNORMAL, "Finder", 50, 60, 300, 200, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  HWND child = CreateWindowA("BUTTON", "Press", WS_CHILD | WS_VISIBLE, 10, 20, 60, 25, w.GetHwnd(),
                             reinterpret_cast<HMENU>(42), GetInstance(), nullptr);
  EXPECT_EQ(guitest::FindTopWindow(nullptr, "Finder"), w.GetHwnd());
  // "My Window" matches the class that Window registers; a wrong class gives null even though the
  // caption matches.
  EXPECT_EQ(guitest::FindTopWindow("My Window", "Finder"), w.GetHwnd());
  EXPECT_EQ(guitest::FindTopWindow("Other", "Finder"), nullptr);
  // The child was created with the class "BUTTON" and is found as "Button".
  EXPECT_EQ(guitest::FindChild(w.GetHwnd(), "Button", "Press"), child);
  EXPECT_EQ(guitest::FindChild(w.GetHwnd(), nullptr, nullptr, 42), child);
  EXPECT_EQ(guitest::ItemText(w.GetHwnd(), 42), "Press");
  // The rectangle comes back in the parent's client coordinates, so it equals the creation
  // arguments 10, 20 and width 60.
  RECT r = guitest::RectIn(child, w.GetHwnd());
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_NE(guitest::DescribeChildren(w.GetHwnd()).find("Button id 42 \"Press\""), std::string::npos);
  guitest::MemoryBitmap bitmap(4, 3);
  bitmap.Fill(RGB(1, 2, 3));
  // SetPixel through Dc() and the read through Pixel() work on the same bitmap.
  SetPixel(bitmap.Dc(), 2, 1, RGB(200, 100, 50));
  EXPECT_EQ(bitmap.Pixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(bitmap.Pixel(2, 1), RGB(200, 100, 50));
  // x = 4 equals the width, so it is just outside.
  EXPECT_EQ(bitmap.Pixel(4, 0), CLR_INVALID);
}

}  // namespace
