// The quit asked for in every modal state of the program. A dialog, box,
// file dialog or the Input box open (the main window disabled under it, or
// a console under its own file dialog): the quit is refused, the window in
// the way stays, the main window keeps its state and no command runs nested
// inside the dialog. A wait that leaves the program usable (a console
// waiting for its key, a command bar): the quit is asked; No leaves
// everything as it was, Yes ends the wait with nothing done and the
// program's loop ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "EllipseSlots.h"
#include "FrameworkFixture.h"
#include "GuiDriver.h"
#include "RunFixture.h"
#include "res/FrameworkIds.h"

namespace {

const char kQuitText[] = "Do You really want to quit ?";

HWND QuitQuestion() { return guitest::FindDialogWithText("Static", kQuitText); }

// A visible window of this thread, other than the main window and the
// dialogs, that a console's edit control fills.
HWND FindConsole(HWND main) {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == main || !IsWindowVisible(h) || guitest::ClassOf(h) == "#32770") continue;
    if (GetWindowThreadProcessId(h, nullptr) != GetCurrentThreadId()) continue;
    if (guitest::FindChild(h, "Edit")) return h;
  }
  return nullptr;
}

HWND FindBar() {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (guitest::ClassOf(h) == "#32770" && GetDlgItem(h, 5101) && IsWindowVisible(h)) return h;
  return nullptr;
}

bool QuitQueued() {
  MSG msg;
  return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

class QuitTest : public fixture::FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Open();
    ResetEllipseSlots();
    ForgetQuitRequest();
  }
  void TearDown() override {
    ForgetQuitRequest();
    FrameworkTest::TearDown();
  }
  void WriteRun() {
    fixture::WriteAll(window->for002Path,
                      runfixture::File({runfixture::Beam(1, 0.0f, 5.0f, 3.0f, "BEAM"),
                                        runfixture::Beam(5, 2.0f, 7.0f, 4.0f, "Q1")}));
  }
  HWND Main() const { return window->GetHwnd(); }
};

// Each case opens its modal state from a command, then the same checks run
// inside it; the state is ended by its own button.
struct ModalCase {
  const char* what;
  std::function<void(FrameworkWindow*)> command;
  std::function<HWND(HWND main)> modal;  // the window in the way, once it is up
  int endButton;                          // ends the modal state
  std::function<bool(HWND main)> after;   // ends what waits behind it: true once it has
};

TEST_F(QuitTest, AQuitWhileADialogIsOpenIsRefusedAndTheDialogStays) {
  bool typed = false, saveAsked = false;
  const ModalCase cases[] = {
      {"PRINT's file dialog", [](FrameworkWindow* w) { w->DispatchCommand(CMD_PRINT_FILE, ""); },
       [](HWND) { return guitest::FindDialog("File to print"); }, IDCANCEL, nullptr},
      {"COPY's file dialog", [](FrameworkWindow* w) { w->DispatchCommand(CMD_COPY_FILE, ""); },
       [](HWND) { return guitest::FindDialog("Source File"); }, IDCANCEL, nullptr},
      {"the Input box", [](FrameworkWindow* w) { w->OnCommand(CMD_TYPED); },
       [](HWND) { return guitest::FindDialog("Input"); }, IDCANCEL, nullptr},
      {"a question box", [](FrameworkWindow* w) { w->OnCommand(CMD_TYPED); },
       [&typed](HWND) -> HWND {
         HWND input = guitest::FindDialog("Input");
         if (input && !typed) {
           typed = true;
           SetDlgItemTextA(input, 202, "ZZ");
           PostMessageA(input, WM_COMMAND, IDOK, 0);
         }
         return guitest::FindDialogWithText("Static", "Unknown command, Help ?");
       },
       IDNO, nullptr},
      {"an Info box", [](FrameworkWindow* w) { w->DispatchCommand(CMD_TABLE_QUADS, ""); },
       [](HWND) { return guitest::FindDialog("Info"); }, 999, nullptr},
      {"the device type dialog", [](FrameworkWindow* w) { w->DispatchCommand(CMD_GET_DACS, ""); },
       [](HWND) {
         HWND d = guitest::FindDialog("Kalvion");
         return d && GetDlgItem(d, 7401) ? d : nullptr;
       },
       IDCANCEL, nullptr},
      // The main window stays usable; the console is disabled under its
      // own save dialog, which is the window in the way.
      {"a console's file dialog over its wait",
       [this](FrameworkWindow* w) {
         WriteRun();
         w->DispatchCommand(CMD_TABLE_QUADS, "");
       },
       [&saveAsked](HWND main) -> HWND {
         HWND console = FindConsole(main);
         if (!console) return nullptr;
         if (!saveAsked) {
           saveAsked = true;
           PostMessageA(console, WM_SYSCOMMAND, 105, 0);  // to File
           return nullptr;
         }
         return IsWindowEnabled(console) ? nullptr : guitest::FindDialog("Save file");
       },
       IDCANCEL,
       [](HWND main) { return !FindConsole(main) || PostMessageA(guitest::FindChild(FindConsole(main), "Edit"),
                                                                  WM_CHAR, 'x', 1) == 0; }},
  };
  for (const ModalCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND modal = nullptr;
    bool mainEnabled = false, commandPosted = false, ended = false;
    guitest::GuiDriver d(30000);
    d.WaitFor(c.what, [&] { return c.modal(Main()); }).Do("the state", [&] {
      modal = d.Current();
      mainEnabled = IsWindowEnabled(Main()) != 0;
    });
    for (int round = 0; round < 2; ++round) {
      d.Do("the quit", [&] { PostMessageA(Main(), WM_CLOSE, 0, 0); }).Pause(400);
      d.Expect("no quit question", [] { return QuitQuestion() == nullptr; });
      d.Expect("the window in the way still open", [&] { return IsWindowVisible(modal) != 0; });
      d.Expect("the main window as it was", [&] { return (IsWindowEnabled(Main()) != 0) == mainEnabled; });
    }
    // A command posted to the window under a dialog does not run inside it.
    d.Do("a command", [&] {
      commandPosted = !mainEnabled;
      if (commandPosted) PostMessageA(Main(), WM_COMMAND, CMD_DELETE_FILE, 0);
    });
    d.Pause(400).Expect("no command nested in the dialog",
                        [&] { return !commandPosted || guitest::FindDialog("File to delete") == nullptr; });
    d.Do("end it", [&] {
      d.SetCurrent(modal);
      PostMessageA(modal, WM_COMMAND, static_cast<WPARAM>(c.endButton), 0);
    });
    d.WaitGone();
    d.Until("what waits behind it ended", [&] {
      ended = !c.after || c.after(Main());
      return ended;
    });
    d.Start();
    c.command(window);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(QuitRequested());
    EXPECT_FALSE(QuitQueued()) << "the quit went through";
    EXPECT_TRUE(IsWindowEnabled(Main()));
    EXPECT_EQ(guitest::FindDialog("File to delete"), nullptr);
    // Asked again with nothing open, the quit is asked.
    guitest::GuiDriver no;
    no.WaitFor("the question", QuitQuestion).Click(IDNO).WaitGone();
    no.Start();
    SendMessageA(Main(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(no.Finish()) << no.Report();
  }
}

// The main window usable in these waits: the quit is asked. No: the wait
// goes on as it was; Yes: it ends with nothing done, and the loop ends.
TEST_F(QuitTest, AQuitDuringAWaitIsAskedAndYesEndsIt) {
  const struct {
    const char* what;
    int32_t command;
    std::function<HWND(HWND main)> waiting;
  } cases[] = {
      {"a table waiting for its key", CMD_TABLE_QUADS, FindConsole},
      {"an ellipse display's bar", CMD_ELLIPSES_XXP, [](HWND) { return FindBar(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRun();
    HWND waiting = nullptr;
    guitest::GuiDriver d(30000);
    d.WaitFor(c.what, [&] { return c.waiting(Main()); }).Do("", [&] { waiting = d.Current(); });
    d.Do("the quit", [&] { PostMessageA(Main(), WM_CLOSE, 0, 0); });
    d.WaitFor("the question", QuitQuestion).Click(IDNO).WaitGone().Pause(300);
    d.Expect("the wait goes on", [&] { return IsWindowVisible(waiting) != 0; });
    d.Expect("the main window enabled", [&] { return IsWindowEnabled(Main()) != 0; });
    d.Expect("no quit", [] { return !QuitRequested(); });
    d.Do("the quit again", [&] { PostMessageA(Main(), WM_CLOSE, 0, 0); });
    d.WaitFor("the question", QuitQuestion).Click(IDYES);
    d.Start();
    const DWORD began = GetTickCount();
    window->DispatchCommand(c.command, "");
    const DWORD took = GetTickCount() - began;
    EXPECT_TRUE(d.Finish()) << d.Report();
    // A bar's own loop ends at the quit and leaves it to the program's.
    EXPECT_TRUE(QuitQueued()) << "the program would not end";
    EXPECT_LT(took, 20000u);
    EXPECT_FALSE(IsWindow(waiting) && IsWindowVisible(waiting)) << "the wait's window stayed";
    EXPECT_FALSE(fixture::Exists(start + "\\OUTPUT.DAT")) << "the table was written after the quit";
    // The next case starts with a program that is not quitting.
    SetMainWindow(nullptr);
    delete window;
    window = nullptr;
    ForgetQuitRequest();
    ResetEllipseSlots();
    Open();
  }
}

}  // namespace
