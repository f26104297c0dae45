/*
 * Checks the application's message loop: a modeless dialog gets keys ahead of the accelerator
 * table, WM_QUIT's code is returned and becomes the exit code of a separate program, and the
 * command line is kept to 91 characters. A last test shows a real error box and dismisses it from
 * a thread timer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application.h"
#include "GuiObject.h"
#include "GuiTest.h"
#include "Window.h"
#include "WinTestMain.h"
#include "test_ids.h"

namespace {

// The low word of each WM_COMMAND the dialog receives, in the order received.
std::vector<int> gDialogCommands;

INT_PTR CALLBACK RecordingDialog(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  // Returning TRUE tells the dialog manager the command was handled, so nothing else acts on it.
  if (message == WM_COMMAND) {
    gDialogCommands.push_back(LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Takes the step markers the test posts between keys.
class StepWindow : public guitest::CommandWindow {
public:
  StepWindow() : CommandWindow("Steps", 200, 100) {}
  LRESULT OnUser(WPARAM step, LPARAM) override {
    // Posted between the two Enters to the dialog, so the loop stops routing keys to the dialog
    // exactly there.
    if (step == 1) SetActiveModeless(nullptr);  // the dialog lost activation
    return 0;
  }
};

// Three Enters in turn: the first, to the active dialog, becomes IDOK. The second, to the dialog
// once it is no longer active, becomes accelerator 500 on the dialog. The third, to the window,
// becomes 500 on the window.
TEST(MessageLoop, ModelessDialogComesBeforeTheAcceleratorTable) {
  ASSERT_TRUE(GetAccelerators()) << "accelerator table 2002 not loaded";
  StepWindow w;
  HWND dialog = CreateDialogParamA(GetInstance(), MAKEINTRESOURCEA(kTestPlainDialog), w.GetHwnd(),
                                   RecordingDialog, 0);
  ASSERT_TRUE(dialog);
  gDialogCommands.clear();
  SetActiveModeless(dialog);
  // Enter is the dialog's default button and an accelerator (500) as well.
  PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageA(w.GetHwnd(), WM_USER, 1, 0);
  PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageA(w.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostQuitMessage(7);
  EXPECT_EQ(TestApplication()->MessageLoop(), 7);
  ASSERT_GE(gDialogCommands.size(), 2u);
  EXPECT_EQ(gDialogCommands[0], IDOK) << "while active, the dialog manager takes Enter";
  EXPECT_EQ(gDialogCommands[1], 500) << "once inactive, the accelerator fires";
  EXPECT_EQ(gDialogCommands.size(), 2u);
  EXPECT_EQ(w.commands, std::vector<int>{500}) << "accelerator commands go to the message's window";
  DestroyWindow(dialog);
}

TEST(MessageLoop, ReturnsTheQuitCode) {
  // WM_QUIT is queued before the loop starts, so the loop returns at once with 42.
  PostQuitMessage(42);
  EXPECT_EQ(TestApplication()->MessageLoop(), 42);
}

TEST(ApplicationObject, CommandLineIsCutAt91Characters) {
  std::string line(120, 'a');
  // The 'z' sits at index 90, the last one kept, so the check proves that exactly 91 characters
  // survive.
  line[90] = 'z';
  Application app(GetInstance(), GetInstance(), line.c_str(), SW_HIDE);  // a previous instance: no registration
  EXPECT_EQ(std::string(app.commandLine), line.substr(0, 91));
  EXPECT_EQ(app.showCommand, SW_HIDE);
  EXPECT_EQ(app.kind, KindApplication);
  // A null command line gives an empty string.
  Application empty(GetInstance(), GetInstance(), nullptr, SW_SHOW);
  EXPECT_STREQ(empty.commandLine, "");
}

std::string ProgramBeside(const char* name) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p = path;
  // If the path has no separator, find_last_of returns npos and npos + 1 wraps to 0, so only the
  // name is returned.
  return p.substr(0, p.find_last_of("\\/") + 1) + name;
}

// Returns 0xFFFFFFFF when the process cannot start. If the exit code cannot be read, 0xFFFFFFFE
// stays. A process still running after 30 s reports STILL_ACTIVE.
DWORD RunAndWait(const std::string& program, const std::string& commandLine) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessA may write into its command line, so it gets a writable copy.
  std::string line = commandLine;
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 0xFFFFFFFF;
  WaitForSingleObject(pi.hProcess, 30000);
  DWORD code = 0xFFFFFFFE;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

TEST(ProgramEntry, TheQuitCodeIsTheProcessExitCodeAndTheLineArrivesCut) {
  std::string app = ProgramBeside("winlib_quit_app.exe");
  // The quit app exits with the length of the command line it was given.
  EXPECT_EQ(RunAndWait(app, "winlib_quit_app " + std::string(120, 'x')), 91u);
  EXPECT_EQ(RunAndWait(app, "winlib_quit_app abc"), 3u);
}

int32_t gBoxResult = -1;
std::string gBoxText, gBoxCaption;

// Keeps the text of the last Static child that has any; the message text is expected there.
BOOL CALLBACK CollectText(HWND child, LPARAM) {
  char text[1100] = {};
  char cls[32] = {};
  GetClassNameA(child, cls, sizeof cls);
  GetWindowTextA(child, text, sizeof text);
  if (std::string(cls) == "Static" && text[0]) gBoxText = text;
  return TRUE;
}

void CALLBACK DismissBox(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer fires inside the message box's modal loop. Ticks that come before the box exists
  // just return and wait for the next one.
  HWND box = FindWindowA("#32770", nullptr);
  if (!box) return;
  // Killed before the post so that the box is dismissed only once.
  KillTimer(nullptr, id);
  char caption[64] = {};
  GetWindowTextA(box, caption, sizeof caption);
  gBoxCaption = caption;
  EnumChildWindows(box, CollectText, 0);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST(ReportErrorBox, ShowsARealBoxWithTheKindCaption) {
  // Set before ReportError, which blocks until the box posted at 494 closes with IDOK.
  SetTimer(nullptr, 0, 50, DismissBox);
  GuiObject printer(KindPrinter);
  gBoxResult = ReportError(&printer, "Cannot start job %s", "plot");
  EXPECT_EQ(gBoxResult, IDOK);
  EXPECT_EQ(gBoxCaption, "printer");
  EXPECT_EQ(gBoxText, "Cannot start job plot");
}

}  // namespace
