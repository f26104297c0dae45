// The real KVDESK32.exe, started as a user would start it and driven from
// outside: start-up boxes, the main window, keys, typed commands, the
// toolbar, the initialisation file, the About chain and the quit.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "StringTable.h"
#include "ProgramWindows.h"
#include "res/FrameworkIds.h"

namespace {

// Cuts the test executable's own path after its last slash or backslash and appends name; with no
// separator, find_last_of gives npos, npos + 1 wraps to 0, and the bare name comes back.
std::string Beside(const char* name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p = path;
  return p.substr(0, p.find_last_of("\\/") + 1) + name;
}

std::string TempBase() {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + "kvpt" + std::to_string(GetCurrentProcessId());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Reads the same bare-named Kalvinit.ini that SetUp clears, returning "(none)" when the key is
// absent; values longer than 63 characters are cut.
std::string Profile(const char* section, const char* key) {
  char value[64] = {};
  GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, "Kalvinit.ini");
  return value;
}

// One run of the program.
class Program {
public:
  // The command line starts with the program name so the program sees the arguments after it, and
  // directory becomes the program's current directory. CreateProcessA takes the line as a
  // non-const buffer, hence &line[0].
  Program(const std::string& arguments, const std::string& directory) {
    std::string line = "KVDESK32.exe" + (arguments.empty() ? std::string() : " " + arguments);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string exe = Beside("KVDESK32.exe");
    // A failed start leaves started false and pi zeroed; tests assert started or a window before
    // going on.
    started = CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &si, &pi);
  }
  // A program still running when the test ends is killed with code 99 and waited on for up to 5 s
  // before its handles are closed.
  ~Program() {
    if (!started) return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(pi.hProcess, 99);
      WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  HWND Window(const char* className, const char* caption, int timeoutMs = 10000) {
    // Delegates to gui::WaitForTop with this run's process id, so only this program's windows are
    // found.
    return gui::WaitForTop(pi.dwProcessId, className, caption, timeoutMs);
  }
  HWND Dialog(const char* caption, int timeoutMs = 10000) { return Window("#32770", caption, timeoutMs); }
  HWND Main() { return Window("My Window", "Kalvion Framework"); }
  bool Running() { return WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }
  // Gives false when the process has not ended within timeoutMs, and then leaves code untouched;
  // callers preset code to 99 so an unset value stands out.
  bool Ended(DWORD* code, int timeoutMs = 10000) {
    if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(pi.hProcess, code);
    return true;
  }

  bool started = false;
  PROCESS_INFORMATION pi{};
};

// A key pressed on the main window, through the program's message loop
// (and so its accelerator table).
void Key(HWND window, WORD key) {
  // Posted, not sent, so the keys go through the program's own message loop and accelerator table.
  // The lParam holds a repeat count of 1; for the key-up, bits 30 and 31 mark the key as
  // previously down and being released.
  PostMessageA(window, WM_KEYDOWN, key, 1);
  PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

// Ctrl and a key, as real input: the accelerator table asks for the Ctrl state.
void CtrlKey(HWND window, WORD key) {
  // SendInput goes to the foreground window, so the main window is brought forward and messages
  // are pumped before the keys are sent.
  SetForegroundWindow(window);
  gui::Pump(100);
  INPUT in[4] = {};
  for (INPUT& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_CONTROL;
  in[1].ki.wVk = key;
  in[2].ki.wVk = key;
  in[2].ki.dwFlags = KEYEVENTF_KEYUP;
  in[3].ki.wVk = VK_CONTROL;
  in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof(INPUT));
}

// Joins every child text with '|' after each one, only for failure messages.
std::string TextOf(HWND dialog) {
  std::string all;
  for (const std::string& t : gui::ChildTexts(dialog)) all += t + "|";
  return all;
}

class KvDesk : public ::testing::Test {
protected:
  void SetUp() override {
    base = TempBase();
    start = base + "\\start";
    other = base + "\\other";
    scratch = base + "\\scr\\";
    for (const std::string& d : {base, start, other, scratch}) CreateDirectoryA(d.c_str(), nullptr);
    // A null key removes the whole [Editor] section, so each test starts without an editor choice
    // on file.
    WritePrivateProfileStringA("Editor", nullptr, nullptr, "Kalvinit.ini");
  }
  std::string base, start, other, scratch;
};

TEST_F(KvDesk, StartedWithoutParametersItWarnsThenQuitsOnCtrlC) {
  Program kv("", start);
  ASSERT_TRUE(kv.started);
  // Without parameters the program falls back to defaults and shows this warning before the main
  // window appears.
  HWND box = kv.Dialog("Warning issued by Kalvon Framework");
  ASSERT_TRUE(box);
  // The defaults name the start folder because the program was started there.
  std::string expected = "Abnormal start-up:\nNone of the 4 needed parameters\npassed via the command line.\n"
                         "Defaults '" + start + "\\ COM2: C nC' taken.\n\nHint for proper start-up:\n"
                         "Do not double-click at the KVDESK32.EXE icon.\n"
                         "Use shortcut generated during installation instead.\nBy default it is in the APPS folder.";
  std::vector<std::string> texts = gui::ChildTexts(box);
  EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << TextOf(box);
  gui::Click(box, IDOK);
  ASSERT_TRUE(gui::WaitGone(box));

  HWND main = kv.Main();
  ASSERT_TRUE(main);
  RECT r{};
  GetWindowRect(main, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 455);
  EXPECT_EQ(r.bottom - r.top, 350);
  gui::Pump(300);
  // After the defaults no further dialog may appear within 300 ms.
  EXPECT_FALSE(kv.Dialog(nullptr, 300)) << "no further box with the defaults";

  // Ctrl+C asks the quit question; No keeps the program, Yes ends it.
  CtrlKey(main, 'C');
  HWND question = kv.Dialog("Kalvion");
  ASSERT_TRUE(question);
  EXPECT_EQ(gui::ItemText(question, 201), "Do You really want to quit ?");
  // 7 is IDNO: the answer No, which must leave the program running.
  gui::Click(question, 7);
  ASSERT_TRUE(gui::WaitGone(question));
  gui::Pump(300);
  EXPECT_TRUE(kv.Running());
  CtrlKey(main, 'C');
  question = kv.Dialog("Kalvion");
  ASSERT_TRUE(question);
  // 6 is IDYES: the program must end with exit code 0.
  gui::Click(question, 6);
  DWORD code = 99;
  ASSERT_TRUE(kv.Ended(&code));
  EXPECT_EQ(code, 0u);
}

TEST_F(KvDesk, OneTokenGivesThePortAndFlagsBox) {
  // A single token (the scratch folder without port and flags) gives the box naming the missing
  // port and flags; after OK the main window still opens.
  Program kv(base + "\\scr", start);
  HWND box = kv.Dialog("window");
  ASSERT_TRUE(box);
  std::vector<std::string> texts = gui::ChildTexts(box);
  EXPECT_NE(std::find(texts.begin(), texts.end(), ResText(IDS_NO_PORT_AND_FLAGS)), texts.end())
      << TextOf(box);
  gui::Click(box, IDOK);
  ASSERT_TRUE(kv.Main());
}

class Running : public KvDesk {
protected:
  void SetUp() override {
    KvDesk::SetUp();
    // Folder, port and two flags make the four parameters, so no start-up box appears and Main()
    // finds the window at once.
    kv = new Program(scratch + " COM1: C nC", start);
    main = kv->Main();
    ASSERT_TRUE(main);
  }
  // A program still running is closed the way a user would, answering Yes if the quit question
  // comes within 5 s; deleting kv kills anything left.
  void TearDown() override {
    if (kv->Running()) {
      PostMessageA(main, WM_CLOSE, 0, 0);
      if (HWND q = kv->Dialog("Kalvion", 5000)) gui::Click(q, 6);
      DWORD code;
      EXPECT_TRUE(kv->Ended(&code));
    }
    delete kv;
  }
  Program* kv = nullptr;
  HWND main = nullptr;
};

TEST_F(Running, EnterThenTOpensInputHoldingT) {
  Key(main, VK_RETURN);
  HWND input = kv->Dialog("Input");
  ASSERT_TRUE(input);
  HWND edit = GetDlgItem(input, 202);
  EXPECT_EQ(gui::Text(edit), "");
  // Posted straight to the edit control, since a key on the main window would not reach the
  // dialog's field.
  PostMessageA(edit, WM_CHAR, 'T', 1);  // the accelerators do not act inside the dialog
  gui::Pump(300);
  EXPECT_EQ(gui::Text(edit), "T");
  gui::Click(input, IDCANCEL);
  ASSERT_TRUE(gui::WaitGone(input));

  // T on the main window opens the Input dialog with the T already typed.
  Key(main, 'T');
  input = kv->Dialog("Input");
  ASSERT_TRUE(input);
  EXPECT_EQ(gui::ItemText(input, 202), "T");
  gui::Click(input, IDCANCEL);
  ASSERT_TRUE(gui::WaitGone(input));
}

TEST_F(Running, AnUnknownCommandAsksForHelpAndYesShowsTheCommands) {
  Key(main, VK_RETURN);
  HWND input = kv->Dialog("Input");
  ASSERT_TRUE(input);
  SetDlgItemTextA(input, 202, "xyz");
  gui::Click(input, IDOK);
  HWND question = kv->Dialog("Kalvion");
  ASSERT_TRUE(question);
  EXPECT_EQ(gui::ItemText(question, 201), "Unknown command, Help ?");
  gui::Click(question, 6);
  ASSERT_TRUE(gui::WaitGone(question));
  HWND help = kv->Dialog("Kalvion");
  ASSERT_TRUE(help);
  EXPECT_EQ(gui::ItemText(help, 201), "List of all keyboard commands");
  std::vector<std::string> texts = gui::ChildTexts(help);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "PLW    print line width"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "(n)*   gives number of optional parameters"), texts.end());
  // The help dialog is closed through its control 999, and the test waits until it is gone.
  gui::Click(help, 999);
  ASSERT_TRUE(gui::WaitGone(help));
}

TEST_F(Running, TheEditorChoiceGoesToKalvinitIni) {
  PostMessageA(main, WM_COMMAND, CMD_GUI_EDITOR_DEFAULT, 0);
  // The command is posted, so the file changes later: the key is polled every 20 ms for up to 2 s.
  for (int i = 0; i < 100 && Profile("Editor", "Gui") != "YES"; ++i) gui::Pump(20);
  EXPECT_EQ(Profile("Editor", "Gui"), "YES");
  PostMessageA(main, WM_COMMAND, CMD_TEXT_EDITOR_DEFAULT, 0);
  for (int i = 0; i < 100 && Profile("Editor", "Gui") != "NO"; ++i) gui::Pump(20);
  EXPECT_EQ(Profile("Editor", "Gui"), "NO");
  // (Menus live in the program's own memory under Wine: their check marks
  // are read in-process, in the window test.)
}

TEST_F(Running, TheToolbarHoldsItsButtonsAndTips) {
  HWND bar = FindWindowExA(main, nullptr, TOOLBARCLASSNAMEA, nullptr);
  ASSERT_TRUE(bar);
  EXPECT_EQ(GetDlgCtrlID(bar), IDC_TOOLBAR);
  // 22 buttons, four of them separators, marked -1 below and skipped.
  ASSERT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 22);
  const int commands[] = {7999, 7024, 7041, 7030, -1, 7011, 7040, 7043, 7042, 7044, -1,
                          7022, 7015, 7016, 7025, 7026, -1, 108, 7028, -1, 7010, 7039};
  for (int i = 0; i < 22; ++i) {
    if (commands[i] < 0) continue;
    // Each command must sit at its own index in the bar's order.
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, commands[i], 0), i) << commands[i];
  }

  // Hover over each button: the tip shows the string of the button's command.
  HWND tips = reinterpret_cast<HWND>(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(tips);
  // A 10 ms initial delay keeps the hover wait short.
  SendMessageA(tips, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
  SetForegroundWindow(main);
  for (int index = 0; index < 22; ++index) {
    if (commands[index] < 0) continue;
    SCOPED_TRACE(commands[index]);
    RECT item{};
    // The item rectangle is read through a buffer in the program's memory.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                 kv->pi.dwProcessId);
    ASSERT_TRUE(process);
    void* remote = VirtualAllocEx(process, nullptr, sizeof item, MEM_COMMIT, PAGE_READWRITE);
    SendMessageA(bar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &item, sizeof item, nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    // The button's centre in client coordinates, turned into a screen point for the cursor.
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(bar, &p);
    // Starting 3 pixels left and then moving onto the centre gives the tooltip a mouse move over
    // the button.
    SetCursorPos(p.x - 3, p.y);
    gui::Pump(50);
    SetCursorPos(p.x, p.y);
    std::string tip;
    // Up to 100 tries of 30 ms, moving the cursor one pixel back and forth so the tooltip keeps
    // getting moves until its text matches.
    for (int i = 0; i < 100 && (tip = gui::Text(tips)) != ResText(commands[index]); ++i) {
      SetCursorPos(p.x + (i % 2), p.y);
      gui::Pump(30);
    }
    EXPECT_EQ(tip, ResText(commands[index]));
    // Moving off the bar hides the tip before the next button.
    SetCursorPos(600, 600);
    gui::Pump(100);
  }
}

TEST_F(Running, TheAboutChainRunsInOrderAndEndsInTheDisclaimer) {
  // The About chain starts from the system menu command; its two boxes come in order, each closed
  // with control 999.
  PostMessageA(main, WM_SYSCOMMAND, CMD_ABOUT, 0);
  for (const char* caption : {"About this Kalvion Framework", "About the Kalvion engine"}) {
    HWND box = kv->Dialog(caption);
    ASSERT_TRUE(box) << caption;
    gui::Click(box, 999);
    ASSERT_TRUE(gui::WaitGone(box));
  }
  HWND enhancements = kv->Dialog("Kalvion Framework enhancements");
  ASSERT_TRUE(enhancements);
  EXPECT_TRUE(GetDlgItem(enhancements, 997)) << "the WWW button";
  // Control 1 (IDOK) of the enhancements box opens the disclaimer window.
  gui::Click(enhancements, 1);
  HWND disclaimer = kv->Window("My Window", "Legal Disclaimer");
  ASSERT_TRUE(disclaimer);
  RECT r{};
  GetWindowRect(disclaimer, &r);
  EXPECT_EQ(r.right - r.left, 342);
  EXPECT_EQ(r.bottom - r.top, 250);
  HWND ok = GetDlgItem(disclaimer, 123);
  ASSERT_TRUE(ok);
  // The disclaimer's button 123 closes only the disclaimer; the program must keep running.
  PostMessageA(ok, BM_CLICK, 0, 0);
  EXPECT_TRUE(gui::WaitGone(disclaimer));
  EXPECT_TRUE(kv->Running());
}

TEST_F(Running, ARelativeDeleteAfterAFileDialogActsInTheStartDirectory) {
  // VICTIM.DAT sits in the other folder, so picking it moves the dialog's current directory there;
  // A.TXT exists in both folders.
  std::string victim = other + "\\VICTIM.DAT";
  for (const std::string& f : {victim, start + "\\A.TXT", other + "\\A.TXT"}) std::ofstream(f) << "x\n";

  // DEL without a name asks; the dialog moves the current directory.
  PostMessageA(main, WM_COMMAND, CMD_DELETE_FILE, 0);
  HWND dialog = kv->Dialog("File to delete");
  ASSERT_TRUE(dialog);
  // The file-name field has one of two ids depending on the dialog's style; the first found is
  // used.
  HWND name = GetDlgItem(dialog, 0x47C);
  if (!name) name = GetDlgItem(dialog, 0x480);
  SetWindowTextA(name, victim.c_str());
  gui::Click(dialog, IDOK);
  for (int i = 0; i < 200 && Exists(victim); ++i) gui::Pump(20);
  EXPECT_FALSE(Exists(victim));

  Key(main, VK_RETURN);
  HWND input = kv->Dialog("Input");
  ASSERT_TRUE(input);
  // The relative name must resolve against the start folder, not the folder the file dialog left
  // behind.
  SetDlgItemTextA(input, 202, "del a.txt");
  gui::Click(input, IDOK);
  // Polled for up to 4 s; the copy in the other folder must survive.
  for (int i = 0; i < 200 && Exists(start + "\\A.TXT"); ++i) gui::Pump(20);
  EXPECT_FALSE(Exists(start + "\\A.TXT"));
  EXPECT_TRUE(Exists(other + "\\A.TXT"));
}

}  // namespace

namespace {

// A quit asked for while a command's file dialog is open is refused: the
// dialog stays, the main window stays disabled under it, and a command
// posted meanwhile does not run nested inside the dialog. Once the dialog
// has ended, the quit is asked and ends the program cleanly.
TEST_F(Running, AQuitWhileAFileDialogIsOpenIsRefusedAndTheDialogKept) {
  PostMessageA(main, WM_COMMAND, CMD_PRINT_FILE, 0);
  HWND print = kv->Dialog("File to print");
  ASSERT_TRUE(print);
  // While the print dialog is open, the main window is disabled under it.
  EXPECT_FALSE(IsWindowEnabled(main));
  HWND copy = nullptr;
  for (int round = 0; round < 2; ++round) {
    // Two rounds of WM_CLOSE; if the question wrongly appears, round 0 answers No and round 1 Yes,
    // so the program's survival is still checked.
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND question = kv->Dialog("Kalvion", 1500);
    if (question) {
      ADD_FAILURE() << "the quit was asked with a file dialog open";
      gui::Click(question, round == 0 ? 7 : 6);
      gui::WaitGone(question);
    }
    gui::Pump(300);
    EXPECT_TRUE(kv->Running());
    EXPECT_TRUE(IsWindow(print)) << "the file dialog went";
    EXPECT_FALSE(IsWindowEnabled(main)) << "the main window was enabled under the file dialog";
    if (round == 0) {
      // Round 0 also posts a copy command, whose Source File dialog must not open within 1.5 s
      // while the print dialog is up.
      PostMessageA(main, WM_COMMAND, CMD_COPY_FILE, 0);
      copy = kv->Dialog("Source File", 1500);
      EXPECT_FALSE(copy) << "a command ran nested inside the file dialog";
    }
  }
  // A program that ended anyway is reported with its exit code in hex, and the test stops there.
  if (!kv->Running()) {
    DWORD code = 99;
    EXPECT_TRUE(kv->Ended(&code));
    ADD_FAILURE() << "the program ended with the code " << std::hex << code;
    return;
  }
  if (copy) gui::Click(copy, IDCANCEL);
  gui::Click(print, IDCANCEL);
  ASSERT_TRUE(gui::WaitGone(print));
  // After the dialog is cancelled, the main window is polled for up to 2 s until it is enabled
  // again.
  for (int i = 0; i < 100 && !IsWindowEnabled(main); ++i) gui::Pump(20);
  EXPECT_TRUE(IsWindowEnabled(main));
  // With no dialog open, the quit question comes and Yes ends the program with code 0.
  PostMessageA(main, WM_CLOSE, 0, 0);
  HWND question = kv->Dialog("Kalvion");
  ASSERT_TRUE(question);
  EXPECT_EQ(gui::ItemText(question, 201), "Do You really want to quit ?");
  gui::Click(question, 6);
  DWORD code = 99;
  ASSERT_TRUE(kv->Ended(&code));
  EXPECT_EQ(code, 0u);
}

}  // namespace
