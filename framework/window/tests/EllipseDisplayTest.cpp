// The three ellipse display commands in the main window's process: no data,
// one display of each kind, displays stacked down the screen while the main
// window stays usable, and the clean-up after Quit.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Application.h"
#include "EllipseSlots.h"
#include "EllipseWindow.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "GuiDriver.h"
#include "GuiObject.h"
#include "RunFixture.h"
#include "RunIdentity.h"

using guitest::FindTopWindow;
using runfixture::Beam;

namespace {

// Answers every error with IDOK, whatever its text and caption; SetUp installs it before the
// window exists and TearDown removes it.
int32_t IgnoreError(const std::string&, const std::string&) { return IDOK; }

// Walks the top-level windows from the top of the Z order and returns the first visible standard
// dialog (class "#32770") that owns a control with the given id, else nullptr; each display kind's
// bar is told apart by its own id (5101, 15101, 25101).
HWND FindBar(int nextId) {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    // A truncated longer class name can never compare equal to "#32770", so 16 bytes are enough.
    char cls[16] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == "#32770" && GetDlgItem(h, nextId) && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

HWND FindTitled(const char* title) { return FindTopWindow(nullptr, title); }

RECT RectOf(HWND h) {
  // Value-initialised, so a null or dead handle yields an all-zero rectangle and the size checks
  // simply fail.
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

class EllipseDisplays : public ::testing::Test {
protected:
  // Gives each process its own temp folder "kved<pid>" with a "scr" subfolder, so parallel test
  // processes never share FOR002.DAT.
  void SetUp() override {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    base = std::string(temp) + "kved" + std::to_string(GetCurrentProcessId());
    scratch = base + "\\scr\\";
    CreateDirectoryA(base.c_str(), nullptr);
    CreateDirectoryA(scratch.c_str(), nullptr);
    SetCurrentDirectoryA(base.c_str());
    // Clears any run file left behind, so each test starts with no graphic data until it calls
    // WriteRun.
    DeleteFileA((scratch + "FOR002.DAT").c_str());
    SetErrorSink(IgnoreError);
    // Slots and the startup command line are set before the window is built, so the window can see
    // them when it is constructed.
    ResetEllipseSlots();
    SetStartupCommandLine((scratch + " COM1: C nC").c_str());
    window = new FrameworkWindow(SW_SHOWNORMAL, "Kalvion Framework", 30, 30, 455, 350);
    SetMainWindow(window);
  }
  // The main window is unregistered before it is deleted, the reverse of SetUp's order.
  void TearDown() override {
    SetMainWindow(nullptr);
    delete window;
    SetErrorSink(nullptr);
    DeleteFileA((scratch + "FOR002.DAT").c_str());
    // Moves the current directory off the temp folder so that folder is no longer in use.
    SetCurrentDirectoryA("C:\\");
  }
  // Writes a two-element run, BEAM then Q1; the stepping test expects BEAM on the first press and
  // Q1 on the second.
  void WriteRun() {
    std::string bytes = runfixture::File({Beam(1, 0.0f, 5.0f, 3.0f, "BEAM"), Beam(5, 2.0f, 7.0f, 4.0f, "Q1")});
    HANDLE f = CreateFileA((scratch + "FOR002.DAT").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
  }
  std::string base, scratch;
  FrameworkWindow* window = nullptr;
  using Command = void (FrameworkWindow::*)();
};

}  // namespace

TEST_F(EllipseDisplays, WithoutGraphicDataNothingOpens) {
  guitest::GuiDriver d;
  d.WaitDialog("Info").ExpectText(201, "Run Graphic Kalvion first.").Click(999).WaitGone();
  // The driver starts before the command because ShowEllipsesXXp does not return until its display
  // is quit; the scripted steps act while the call blocks.
  d.Start();
  window->ShowEllipsesXXp();
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_FALSE(EllipseDisplayBusy(EllipseDisplayKind::XXp)) << "the kind can be opened again";
  for (const auto& s : EllipseSlots) EXPECT_EQ(s.inUse, 0);
}

TEST_F(EllipseDisplays, ThreeKindsStackAndTheMainWindowStaysUsable) {
  WriteRun();
  // The scale is 5/4 on screens wider than 800 pixels, else 4/4. At f=5 the x,x' window is
  // expected at top 30 (24*5/4), 800 wide (640*5/4) and 566 high (453*5/4, truncated).
  const int f = GetSystemMetrics(SM_CXSCREEN) > 800 ? 5 : 4;
  HWND xxpBar = nullptr, dlBar = nullptr, xyBar = nullptr;
  guitest::GuiDriver d(60000);
  d.WaitFor("x,x' bar", [] { return FindBar(5101); }).Do("", [&] { xxpBar = d.Current(); });
  d.Expect("its window", [&] {
    HWND w = FindTitled("Ellipses (x,x' and y,y')");
    RECT r = RectOf(w);
    return w && r.top == f * 24 / 4 && r.left == 0 && r.right - r.left == f * 640 / 4 &&
           r.bottom - r.top == f * 453 / 4;
  });
  // Bars stack in 28-pixel rows: 0, 28, 56.
  d.Expect("bar at row 0", [&] { return RectOf(xxpBar).top == 0; });
  d.Expect("main window enabled", [&] { return IsWindowEnabled(window->GetHwnd()) != 0; });
  // The same kind again does nothing; the other two open inside this loop.
  d.Do("again", [&] { window->ShowEllipsesXXp(); });
  d.Expect("still one x,x' bar", [&] { return FindBar(5101) == xxpBar; });
  // The command is posted rather than called, so the running x,x' loop dispatches it; the bar that
  // then appears shows which kind 17043 opens.
  d.Do("dl,dp/p", [&] { PostMessageA(window->GetHwnd(), WM_COMMAND, 17043, 0); });
  d.WaitFor("dl bar", [] { return FindBar(15101); }).Do("", [&] { dlBar = d.Current(); });
  d.Expect("dl bar at row 28", [&] { return RectOf(dlBar).top == 28; });
  d.Expect("dl window", [&] {
    HWND w = FindTitled("Ellipses (dl,dp/p)");
    // The dl,dp/p window sits lower (47 rather than 24 before scaling) and is half as wide, 320
    // before scaling.
    return w && RectOf(w).top == f * 47 / 4 && RectOf(w).right - RectOf(w).left == f * 320 / 4;
  });
  d.Do("x,y", [&] { PostMessageA(window->GetHwnd(), WM_COMMAND, 27043, 0); });
  d.WaitFor("xy bar", [] { return FindBar(25101); }).Do("", [&] { xyBar = d.Current(); });
  d.Expect("xy bar at row 56", [&] { return RectOf(xyBar).top == 56; });
  d.Expect("three slots in use", [] { return EllipseSlots[0].inUse && EllipseSlots[1].inUse && EllipseSlots[2].inUse; });
  d.Expect("main window enabled", [&] { return IsWindowEnabled(window->GetHwnd()) != 0; });
  // Presses next, then quit, on the x,y bar, and waits until both its window and its bar are gone.
  d.Click(25101).Pause(50).Click(25109);
  d.Until("xy gone", [&] { return !FindTitled("Ellipses (x,y and x',y')") && !IsWindow(xyBar); });
  d.Expect("its slot free", [] { return !EllipseSlots[2].inUse; });
  // Quitting the outer x,x' bar first ends its dialog; its command waits
  // for the inner dl,dp/p display.
  d.Do("outer", [&] { d.SetCurrent(xxpBar); }).Click(5109);
  // The inner bar is quit only after the x,x' kind reports free, which proves that quitting the
  // outer bar ended its dialog first.
  d.Until("x,x' kind free", [] { return !EllipseDisplayBusy(EllipseDisplayKind::XXp); });
  d.Do("inner", [&] { d.SetCurrent(dlBar); }).Click(15109);
  d.Start();
  window->ShowEllipsesXXp();
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_FALSE(FindTitled("Ellipses (x,x' and y,y')"));
  EXPECT_FALSE(FindTitled("Ellipses (dl,dp/p)"));
  for (const auto& s : EllipseSlots) EXPECT_EQ(s.inUse, 0);
  for (auto k : {EllipseDisplayKind::XXp, EllipseDisplayKind::DlDp, EllipseDisplayKind::XY})
    EXPECT_FALSE(EllipseDisplayBusy(k));
  EXPECT_TRUE(IsWindowEnabled(window->GetHwnd()));
}

// A bar waits for its next press holding no file: a run meanwhile replaces
// FOR002.DAT (under Windows an open file cannot be deleted), and the next
// step shows the next element of the run the display opened on. The
// window's caption says that it shows an earlier run: at once when the run
// is heard of (the engine runs tell when one lands), else at the step.
TEST_F(EllipseDisplays, EveryKindStepsThroughItsRunWhileTheFileIsReplaced) {
  const struct {
    Command command;
    const char* title;
    int next, quit;
    bool heard;  // the run's landing told
  } kinds[] = {{&FrameworkWindow::ShowEllipsesXXp, "Ellipses (x,x' and y,y')", 5101, 5109, true},
               {&FrameworkWindow::ShowEllipsesDlDp, "Ellipses (dl,dp/p)", 15101, 15109, false},
               {&FrameworkWindow::ShowEllipsesXY, "Ellipses (x,y and x',y')", 25101, 25109, true}};
  for (const auto& k : kinds) {
    WriteRun();
    // The caption a display takes once it knows it shows an earlier run.
    const std::string title = k.title, marked = title + " - an earlier run";
    HWND display = nullptr;
    // The text of slot 0 of the display's EllipseWindow, or an empty string while no such window
    // is found.
    auto shown = [&display] {
      auto* w = static_cast<EllipseWindow*>(Window::FromHandle(display));
      return w && w->GetCount() >= 0 ? std::string(w->GetSlot(0).text) : std::string();
    };
    bool replaced = false;
    std::string first, second, before, after;
    guitest::GuiDriver d(30000);
    d.WaitFor("the bar", [&k] { return FindBar(k.next); })
        .Do("the display", [&] { display = FindTitled(title.c_str()); })
        .Click(k.next)
        .Until("the first element", [&] { return (first = shown()).find("BEAM") != std::string::npos; })
        .Do("a run replaces FOR002.DAT", [&] {
          // The delete succeeds only if no open handle on FOR002.DAT remains, which is what the
          // check on replaced asserts.
          replaced = DeleteFileA((scratch + "FOR002.DAT").c_str()) != 0;
          std::string other = runfixture::File({Beam(1, 0.0f, 1.0f, 1.0f, "NEW1"), Beam(3, 4.0f, 1.0f, 1.0f, "NEW2")});
          HANDLE f = CreateFileA((scratch + "FOR002.DAT").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
          DWORD written = 0;
          WriteFile(f, other.data(), static_cast<DWORD>(other.size()), &written, nullptr);
          CloseHandle(f);
          // Only the kinds marked heard announce the landing, so only their caption changes before
          // the next press.
          if (k.heard) runidentity::NoteRunLanded();
          before = guitest::TextOf(display);
        })
        .Click(k.next)
        .Until("the second element", [&] { return (second = shown()) != first; })
        .Do("the caption", [&] { after = guitest::TextOf(display); })
        .Click(k.quit)
        .Until("gone", [&] { return !FindTitled(title.c_str()) && !FindTitled(marked.c_str()) && !FindBar(k.next); });
    d.Start();
    (window->*k.command)();
    EXPECT_TRUE(d.Finish()) << k.title << ": " << d.Report();
    EXPECT_TRUE(replaced) << k.title << ": the display held FOR002.DAT";
    EXPECT_NE(second.find("Q1"), std::string::npos) << k.title << ": " << second;
    // Heard kinds are already marked before the step, while dl,dp/p still shows its plain title;
    // every kind is marked after the step.
    EXPECT_EQ(before, k.heard ? marked : title);
    EXPECT_EQ(after, marked);
  }
}
