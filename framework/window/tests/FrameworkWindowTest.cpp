// The main window in this process: start-up, toolbar, typed commands, the
// dispatcher, closing and the About sequence, answered by a modal script.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "FrameworkGlobals.h"
#include "StringTable.h"
#include "FrameworkWindow.h"
#include "GuiObject.h"
#include "GuiDriver.h"
#include "LoadResText.h"
#include "MessagePump.h"
#include "ResFormat.h"
#include "res/FrameworkIds.h"

namespace {

// Every error the framework reports through the sink installed in SetUp is stored here as a (text,
// caption) pair, so tests can check how many there were and their wording without any box on
// screen.
std::vector<std::pair<std::string, std::string>> gErrors;  // text, caption
// Answers each report as if OK had been pressed, so the code under test carries on as it would
// after a dismissed box.
int32_t CollectError(const std::string& text, const std::string& caption) {
  gErrors.emplace_back(text, caption);
  return IDOK;
}

// Returns "(none)" when the key is absent, which is how the editor test tells a written value from
// a missing one; longer values are cut to 63 characters by the buffer.
std::string Profile(const char* section, const char* key) {
  char value[64] = {};
  GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, "Kalvinit.ini");
  return value;
}

// Searches by command id, so an item inside a popup of the menu bar is found as well as a
// top-level one.
bool Checked(HWND window, UINT id) {
  return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// Any result other than INVALID_FILE_ATTRIBUTES counts, so a folder also "exists".
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The stream is a temporary that is closed at the end of the statement, so the file is complete on
// disk before the next line runs.
void Touch(const std::string& path) { std::ofstream(path) << "x\n"; }

// The result has no trailing backslash, matching the start member, so the two can be compared
// directly.
std::string CurrentDirectory() {
  char dir[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof dir, dir);
  return dir;
}

// Each test gets its own folder tree under the temp folder, keyed by process id, and a window
// opened with a chosen command line. The error sink and the main-window pointer are process-wide,
// so SetUp and TearDown set and clear them around every test.
class Framework : public ::testing::Test {
protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends with a backslash, so base looks like "<temp>kvdt1234"; scratch keeps a
    // trailing backslash because it is passed that way on the command line.
    base = std::string(temp) + "kvdt" + std::to_string(GetCurrentProcessId());
    start = base + "\\start";
    other = base + "\\other";
    scratch = base + "\\scr\\";
    // The order matters because base must exist before its children. Results are ignored, so
    // folders left by an earlier run with the same process id are simply reused.
    for (const std::string& d : {base, start, other, scratch}) CreateDirectoryA(d.c_str(), nullptr);
    // The window takes the current directory at construction as its start directory, which the
    // tests compare with start.
    SetCurrentDirectoryA(start.c_str());
    // A null key deletes the whole section, so settings written by an earlier test cannot leak
    // into this one.
    WritePrivateProfileStringA("Editor", nullptr, nullptr, "Kalvinit.ini");
    WritePrivateProfileStringA("Printing", nullptr, nullptr, "Kalvinit.ini");
    gErrors.clear();
    SetErrorSink(CollectError);
  }
  void TearDown() override {
    // The global pointer is cleared before the delete so it never refers to a freed window.
    SetMainWindow(nullptr);
    delete window;
    window = nullptr;
    SetErrorSink(nullptr);
    // Moves the process out of the per-test folders so nothing keeps them as the working
    // directory.
    SetCurrentDirectoryA(temp().c_str());
    MSG msg;  // a quit left by a test must not end the next one's loops
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  static std::string temp() {
    char t[MAX_PATH] = {};
    GetTempPathA(sizeof t, t);
    return t;
  }

  // The command line has to be stored before construction, because the constructor parses it. The
  // title and the 30,30 455x350 placement are checked by the first test. The fixture owns the
  // window; TearDown deletes it.
  FrameworkWindow* Open(const std::string& line) {
    SetStartupCommandLine(line.c_str());
    window = new FrameworkWindow(SW_SHOWNORMAL, "Kalvion Framework", 30, 30, 455, 350);
    SetMainWindow(window);
    return window;
  }
  // Four blank-separated parameters: scratch directory, device port, screen colour flag and
  // printer colour flag.
  FrameworkWindow* OpenNormally() { return Open(scratch + " COM1: C nC"); }

  std::string base, start, other, scratch;
  FrameworkWindow* window = nullptr;
};

TEST_F(Framework, StartsWithItsParametersSettingsAndPaths) {
  WritePrivateProfileStringA("Editor", "Gui", "YES", "Kalvinit.ini");
  WritePrivateProfileStringA("Printing", "line_width", "3", "Kalvinit.ini");
  // The path is passed lower-cased to show that the window stores the scratch directory
  // upper-cased.
  std::string lower = scratch;
  CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
  Open(lower + " host$6000 C c");
  ASSERT_TRUE(window->GetHwnd());
  EXPECT_FALSE(window->StartupRefused());
  // A complete command line with a readable initialisation file reports nothing.
  EXPECT_TRUE(gErrors.empty());

  char title[64] = {};
  GetWindowTextA(window->GetHwnd(), title, sizeof title);
  EXPECT_STREQ(title, "Kalvion Framework");
  RECT r{};
  GetWindowRect(window->GetHwnd(), &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 455);
  EXPECT_EQ(r.bottom - r.top, 350);

  std::string upper = scratch;
  CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
  // Each data path is the upper-cased scratch directory with its file name appended, e.g.
  // "...\SCR\" + "FOR000.DAT".
  EXPECT_EQ(std::string(ScratchDirectory), upper);
  EXPECT_EQ(std::string(window->for000Path), upper + "FOR000.DAT");
  EXPECT_EQ(std::string(window->for001Path), upper + "FOR001.DAT");
  EXPECT_EQ(std::string(window->for002Path), upper + "FOR002.DAT");
  EXPECT_EQ(std::string(window->for004Path), upper + "FOR004.DAT");
  EXPECT_EQ(std::string(window->save0Path), upper + "SAVE0.DAT");
  EXPECT_EQ(std::string(window->keep0Path), upper + "KEEP0.DAT");
  // Port and flags are stored exactly as typed, unlike the directory.
  EXPECT_STREQ(DevicePort, "host$6000");
  EXPECT_STREQ(ScreenColourFlag, "C");
  EXPECT_STREQ(PrinterColourFlag, "c") << "flags are not upper-cased";
  // The separator is the character found between the parameters, a blank here.
  EXPECT_STREQ(window->separator, " ");
  EXPECT_STREQ(window->colourDefault, "C");
  EXPECT_STREQ(window->bwDefault, "nC");
  EXPECT_EQ(std::string(window->startDirectory), start);
  EXPECT_EQ(window->windowHandle, window->GetHwnd());

  // "YES" in the Editor section selects the GUI editor and moves the check mark to its menu item;
  // line_width 3 sets the print width.
  EXPECT_EQ(window->guiEditor, 1);
  EXPECT_TRUE(Checked(window->GetHwnd(), CMD_GUI_EDITOR_DEFAULT));
  EXPECT_FALSE(Checked(window->GetHwnd(), CMD_TEXT_EDITOR_DEFAULT));
  EXPECT_EQ(window->printLineWidth, 3);
  EXPECT_EQ(window->engineMode, FrameworkWindow::kEngineProcess) << "the NT family runs the console engine";
  EXPECT_TRUE(Checked(window->GetHwnd(), CMD_ENGINE_EXE));
  EXPECT_FALSE(Checked(window->GetHwnd(), CMD_ENGINE_DLL));

  // The About entry at the end of the system menu.
  HMENU system = GetSystemMenu(window->GetHwnd(), FALSE);
  // Counted after the framework has appended its entries: the last item is About and the one
  // before it a separator.
  int count = GetMenuItemCount(system);
  ASSERT_GE(count, 2);
  EXPECT_EQ(GetMenuItemID(system, count - 1), static_cast<UINT>(CMD_ABOUT));
  char about[64] = {};
  GetMenuStringA(system, CMD_ABOUT, about, sizeof about, MF_BYCOMMAND);
  EXPECT_STREQ(about, "&About this Kalvion Framework...");
  EXPECT_EQ(GetMenuState(system, count - 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
}

// Only a value whose first character is a capital Y selects the GUI editor: "Y" does, while "yes"
// and "NO" do not. With no Printing key the line width is 1.
TEST_F(Framework, TheGuiValueNeedsACapitalY) {
  for (const char* value : {"Y", "yes", "NO"}) {
    WritePrivateProfileStringA("Editor", "Gui", value, "Kalvinit.ini");
    OpenNormally();
    // The expectation applies that same rule to the first character.
    bool gui = value[0] == 'Y';
    EXPECT_EQ(window->guiEditor, gui ? 1 : 0) << value;
    EXPECT_EQ(Checked(window->GetHwnd(), CMD_GUI_EDITOR_DEFAULT), gui) << value;
    EXPECT_EQ(Checked(window->GetHwnd(), CMD_TEXT_EDITOR_DEFAULT), !gui) << value;
    EXPECT_EQ(window->printLineWidth, 1) << "default line width";
    // Each round deletes its own window so the next Open starts fresh and TearDown finds nothing
    // left.
    SetMainWindow(nullptr);
    delete window;
    window = nullptr;
  }
}

// Each case leaves off trailing parameters. Exactly one error with caption "window" names what is
// missing, and the missing values fall back to COM1:, C and nC; the scratch directory is still
// stored.
TEST_F(Framework, MissingParametersAreReportedInTheWindowBox) {
  struct {
    std::string tail;
    int message;
    const char* port;
    const char* screen;
    const char* printer;
  } cases[] = {
      {"", IDS_NO_PORT_AND_FLAGS, "COM1:", "C", "nC"},
      {" COM3:", IDS_NO_COLOUR_FLAGS, "COM3:", "C", "nC"},
      {" COM3: nC", IDS_NO_PRINTER_FLAG, "COM3:", "nC", "nC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    gErrors.clear();
    Open(base + "\\scr" + c.tail);  // no backslash: one is added
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_EQ(gErrors[0].first, ResText(c.message));
    EXPECT_EQ(gErrors[0].second, "window");
    EXPECT_STREQ(DevicePort, c.port);
    EXPECT_STREQ(ScreenColourFlag, c.screen);
    EXPECT_STREQ(PrinterColourFlag, c.printer);
    std::string upper = scratch;
    CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    EXPECT_EQ(std::string(ScratchDirectory), upper);
    SetMainWindow(nullptr);
    delete window;
    window = nullptr;
  }
}

// Runs twice. A start folder without a blank gets blank separators; one with a blank ("my start")
// gets '+', so the path stays one parameter. For example, the default line becomes "<base>\my
// start\+COM2:+C+nC".
TEST_F(Framework, AnEmptyCommandLineTakesTheDefaultsWithAWarning) {
  for (bool blank : {false, true}) {
    std::string dir = base + (blank ? "\\my start" : "\\start");
    CreateDirectoryA(dir.c_str(), nullptr);
    SetCurrentDirectoryA(dir.c_str());
    std::string expectedLine = dir + (blank ? "\\+COM2:+C+nC" : "\\ COM2: C nC");
    std::string boxText;
    // The driver's script is armed with Start before the call that shows the modal box, and
    // checked with Finish afterwards; Report explains a failure.
    guitest::GuiDriver d;
    d.WaitDialog("Warning issued by Kalvon Framework")
        .Do("read the warning", [&] {
          // Reads the first Static child with id 0xFFFF, falling back to the box's own text if
          // there is none.
          HWND text = guitest::FindChild(d.Current(), "Static", nullptr, 0xFFFF);
          boxText = guitest::TextOf(text ? text : d.Current());
        })
        .Click(IDOK);
    d.Start();
    Open("");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(boxText, "Abnormal start-up:\nNone of the 4 needed parameters\npassed via the command line.\n"
                       "Defaults '" + expectedLine + "' taken.\n\nHint for proper start-up:\n"
                       "Do not double-click at the KVDESK32.EXE icon.\n"
                       "Use shortcut generated during installation instead.\nBy default it is in the APPS folder.");
    // The default line is stored as the command line text, as if it had been passed.
    EXPECT_EQ(std::string(CommandLineText), expectedLine);
    EXPECT_STREQ(window->separator, blank ? "+" : " ");
    std::string upper = dir + "\\";
    CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    EXPECT_EQ(std::string(ScratchDirectory), upper);
    EXPECT_STREQ(DevicePort, "COM2:");
    EXPECT_STREQ(ScreenColourFlag, "C");
    EXPECT_STREQ(PrinterColourFlag, "nC");
    // The warning is its own box, not a report through the error sink.
    EXPECT_TRUE(gErrors.empty());
    SetMainWindow(nullptr);
    delete window;
    window = nullptr;
  }
}

TEST_F(Framework, AScratchDirectoryTooLongIsRefusedNotCut) {
  // "C:\" plus 40 characters plus the added backslash makes 44. The window refuses the start-up
  // instead of cutting the path, reports one error and never creates the toolbar.
  Open("C:\\" + std::string(40, 'S') + " COM1: C nC");
  EXPECT_TRUE(window->StartupRefused());
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_NE(gErrors[0].first.find("Scratch directory too long"), std::string::npos);
  EXPECT_EQ(gErrors[0].second, "window");
  EXPECT_EQ(window->toolbar, nullptr) << "the start-up stops there";
}

// Runs, tables and the editors would each fail later in their own words.
TEST_F(Framework, AScratchDirectoryThatIsNoFolderIsSaidAtStartUp) {
  // A plain file, used as a scratch directory that exists but is no folder.
  const std::string file = base + "\\a file";
  Touch(file);
  // The cases cover a missing folder, a missing nested folder with a blank in it, a file, and two
  // existing folders, one with and one without a trailing backslash.
  struct Case {
    std::string directory;
    int message;  // 0: none
  } cases[] = {
      {base + "\\nosuch", IDS_SCRATCH_MISSING},
      {base + "\\n s\\x\\", IDS_SCRATCH_MISSING},  // a blank, and deeper
      {file, IDS_SCRATCH_NOT_FOLDER},
      {scratch, 0},
      {base, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    gErrors.clear();
    // Said in the framework's "Info" box, owned by the main window.
    std::vector<std::string> infos;
    HWND owner = nullptr;
    HWND answered = nullptr;
    bool opened = false;
    guitest::GuiDriver d;
    // Polls until Open has returned. Each new Info box has item 201 recorded and its owner noted,
    // then is answered with command 999. answered keeps the same box from being counted twice
    // while its close is pending.
    d.Until("every Info box answered", [&] {
      HWND box = guitest::FindDialog("Info");
      if (box && box != answered) {
        answered = box;
        infos.push_back(guitest::ItemText(box, 201));
        owner = GetWindow(box, GW_OWNER);
        // Posted rather than sent, so the poll does not wait on the box's own handling.
        PostMessageA(box, WM_COMMAND, 999, 0);
      }
      return opened;
    });
    d.Start();
    // The '+' separators keep the blank in "n s" inside one parameter.
    Open(c.directory + "+COM1:+C+nC");
    // Set only after Open returns, so the poll cannot stop while a box could still appear.
    opened = true;
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_FALSE(window->StartupRefused());
    EXPECT_TRUE(window->toolbar) << "the start-up goes on";
    // The expected value is the given directory with exactly one trailing backslash, upper-cased.
    std::string upper = c.directory + (c.directory.back() == '\\' ? "" : "\\");
    CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    EXPECT_EQ(std::string(ScratchDirectory), upper);
    EXPECT_TRUE(gErrors.empty()) << "a box captioned by the window's kind: " << gErrors[0].first;
    if (c.message) {
      // Exactly one notice, built from the resource text with the upper-cased path formatted in.
      EXPECT_EQ(infos, std::vector<std::string>{FormatResText(c.message, upper.c_str())});
      EXPECT_EQ(owner, window->GetHwnd());
    } else {
      EXPECT_TRUE(infos.empty());
    }
    SetMainWindow(nullptr);
    delete window;
    window = nullptr;
  }
  DeleteFileA(file.c_str());
}

TEST_F(Framework, TheToolbarHas22ButtonsWithTheirCommandsAndTooltips) {
  OpenNormally();
  HWND bar = window->toolbar;
  ASSERT_TRUE(bar);
  EXPECT_EQ(GetDlgCtrlID(bar), IDC_TOOLBAR);
  EXPECT_EQ(GetParent(bar), window->GetHwnd());
  // A zero command marks a separator slot: the 22 slots hold 18 buttons and 4 separators.
  const struct {
    int command;
    const char* tip;
  } expected[] = {
      {7999, "Edit Input File"}, {7024, "Copy Input File"}, {7041, "Show Graphic Display Parameters"},
      {7030, "Run Editor for Fit-Sequences"}, {0, nullptr}, {7011, "Run Kalvion in Graphic Mode"},
      {7040, "Redraw Envelopes"}, {7043, "Draw Ellipses"}, {7042, "Display Second Order Effects"},
      {7044, "Save Envelope for Multi Display"}, {0, nullptr}, {7022, "Show BeamInfo"},
      {7015, "Show Quadrupole Output Data"}, {7016, "Show Bending Magnet Output Data"},
      {7025, "Transfer Quadrupole Fields Output->Input"},
      {7026, "Transfer Initial Beam Parameters Output->Input"}, {0, nullptr}, {108, "Print File"},
      {7028, "Delete Scratch Files"}, {0, nullptr}, {7010, "Run Kalvion in Standard Mode"},
      {7039, "Show Formatted Kalvion Output"},
  };
  ASSERT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 22);
  for (int i = 0; i < 22; ++i) {
    SCOPED_TRACE(i);
    TBBUTTON b{};
    ASSERT_TRUE(SendMessageA(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)));
    if (!expected[i].command) {
      EXPECT_TRUE(b.fsStyle & TBSTYLE_SEP);
      continue;
    }
    EXPECT_EQ(b.idCommand, expected[i].command);
    EXPECT_TRUE(b.fsState & TBSTATE_ENABLED);

    // The notification the toolbar's tooltip sends to the window...
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = bar;
    info.hdr.idFrom = static_cast<UINT_PTR>(b.idCommand);
    info.hdr.code = TTN_NEEDTEXTA;
    EXPECT_EQ(SendMessageA(window->GetHwnd(), WM_NOTIFY, IDC_TOOLBAR, reinterpret_cast<LPARAM>(&info)), 0);
    ASSERT_TRUE(info.lpszText);
    EXPECT_STREQ(info.lpszText, expected[i].tip);

    // ...and the tooltip control itself, asking through the toolbar.
    HWND tips = reinterpret_cast<HWND>(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tips);
    char text[128] = {};
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = bar;
    tool.uId = static_cast<UINT_PTR>(b.idCommand);
    tool.lpszText = text;
    // wParam gives the size of the buffer that lpszText points to.
    SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, expected[i].tip);
  }
}

// The list has 22 entries: the 18 bar buttons in bar order, then four more (7018, 7017, 7020,
// 7019). Each entry's bitmap index equals its item number, and asking for item 22 returns 0, which
// ends the list.
TEST_F(Framework, TheCustomizeListOffersEveryButton) {
  OpenNormally();
  const int commands[] = {7999, 7024, 7041, 7030, 7011, 7040, 7043, 7042, 7044, 7022, 7015,
                          7016, 7025, 7026, 108,  7028, 7010, 7039, 7018, 7017, 7020, 7019};
  for (int item = 0; item <= 22; ++item) {
    char name[32] = "?";
    NMTOOLBARA info{};
    info.hdr.hwndFrom = window->toolbar;
    info.hdr.idFrom = IDC_TOOLBAR;
    info.hdr.code = TBN_GETBUTTONINFOA;
    info.iItem = item;
    info.pszText = name;
    info.cchText = sizeof name;
    // A return of 1 means the entry was filled and more may follow.
    LRESULT more = SendMessageA(window->GetHwnd(), WM_NOTIFY, IDC_TOOLBAR, reinterpret_cast<LPARAM>(&info));
    if (item == 22) {
      EXPECT_EQ(more, 0) << "item 22 ends the list";
      break;
    }
    EXPECT_EQ(more, 1);
    EXPECT_EQ(info.tbButton.idCommand, commands[item]) << item;
    EXPECT_EQ(info.tbButton.iBitmap, item);
  }
  // Questions whether a button may go or come are answered yes.
  NMTOOLBARA query{};
  query.hdr.hwndFrom = window->toolbar;
  query.hdr.code = TBN_QUERYDELETE;
  EXPECT_EQ(SendMessageA(window->GetHwnd(), WM_NOTIFY, IDC_TOOLBAR, reinterpret_cast<LPARAM>(&query)), 1);
}

// TB_CUSTOMIZE runs the customise dialog modally, so the script counts the list boxes 201 and 203
// and then cancels; the bar must still hold its 22 buttons afterwards.
TEST_F(Framework, TheCustomizeDialogOffersTheFourButtonsNotOnTheBar) {
  OpenNormally();
  LRESULT available = -1, onBar = -1;
  guitest::GuiDriver d;
  d.WaitDialog(nullptr)
      .Do("count the two lists", [&] {
        available = SendDlgItemMessageA(d.Current(), 201, LB_GETCOUNT, 0, 0);
        onBar = SendDlgItemMessageA(d.Current(), 203, LB_GETCOUNT, 0, 0);
      })
      .Command(IDCANCEL);  // Close
  d.Start();
  SendMessageA(window->toolbar, TB_CUSTOMIZE, 0, 0);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(available, 5) << "a separator and the four extra tables";
  EXPECT_EQ(onBar, 23) << "the 22 records and the end of the bar";
  EXPECT_EQ(SendMessageA(window->toolbar, TB_BUTTONCOUNT, 0, 0), 22);
}

TEST_F(Framework, TheEditorChoiceIsWrittenToTheInitialisationFile) {
  OpenNormally();
  // Menu commands are dispatched with the window's empty text, since they carry no typed argument.
  window->DispatchCommand(CMD_GUI_EDITOR_DEFAULT, window->emptyText);
  // The choice is written at once as "YES" or "NO" and the check marks swap to match.
  EXPECT_EQ(Profile("Editor", "Gui"), "YES");
  EXPECT_EQ(window->guiEditor, 1);
  EXPECT_TRUE(Checked(window->GetHwnd(), CMD_GUI_EDITOR_DEFAULT));
  EXPECT_FALSE(Checked(window->GetHwnd(), CMD_TEXT_EDITOR_DEFAULT));
  window->DispatchCommand(CMD_TEXT_EDITOR_DEFAULT, window->emptyText);
  EXPECT_EQ(Profile("Editor", "Gui"), "NO");
  EXPECT_EQ(window->guiEditor, 0);
  EXPECT_FALSE(Checked(window->GetHwnd(), CMD_GUI_EDITOR_DEFAULT));
  EXPECT_TRUE(Checked(window->GetHwnd(), CMD_TEXT_EDITOR_DEFAULT));
}

// The menu and typed forms of both engine commands set mode 0 or 1, and only one of the two items
// is checked after each.
TEST_F(Framework, EngineModeCommandsMoveTheCheckMark) {
  OpenNormally();
  struct {
    int id;
    int mode;
  } cases[] = {{CMD_ENGINE_DLL, 0}, {CMD_ENGINE_EXE, 1}, {CMD_ENGINE_DLL_TYPED, 0}, {CMD_ENGINE_EXE_TYPED, 1}};
  for (const auto& c : cases) {
    window->DispatchCommand(c.id, window->emptyText);
    EXPECT_EQ(window->engineMode, c.mode) << c.id;
    EXPECT_EQ(Checked(window->GetHwnd(), CMD_ENGINE_DLL), c.mode == 0) << c.id;
    EXPECT_EQ(Checked(window->GetHwnd(), CMD_ENGINE_EXE), c.mode == 1) << c.id;
  }
}

TEST_F(Framework, EveryCommandRunsInTheStartDirectory) {
  OpenNormally();
  Touch(start + "\\A.TXT");
  Touch(other + "\\A.TXT");
  // Before it runs the command, the dispatcher switches back to the start directory, so the
  // relative DEL removes start's A.TXT and not the one in other.
  SetCurrentDirectoryA(other.c_str());  // as a file dialog of an earlier command may leave it
  window->DispatchCommand(CMD_DELETE_FILE, "DEL A.TXT");
  EXPECT_FALSE(Exists(start + "\\A.TXT"));
  EXPECT_TRUE(Exists(other + "\\A.TXT"));
  EXPECT_EQ(CurrentDirectory(), start);
}

// With no name, DEL asks through a file dialog. A full path typed there deletes the file in other,
// the start directory is current again afterwards, and a following relative DEL still acts in
// start.
TEST_F(Framework, DeleteWithoutANameAsksAndTheDialogsFolderDoesNotStay) {
  OpenNormally();
  Touch(other + "\\VICTIM.DAT");
  Touch(start + "\\B.TXT");
  Touch(other + "\\B.TXT");
  std::string victim = other + "\\VICTIM.DAT";
  guitest::GuiDriver d;
  d.WaitDialog("File to delete")
      .Do("type the file's full path", [&] {
        HWND name = GetDlgItem(d.Current(), 0x47C);          // cmb13, the file name field
        if (!name) name = GetDlgItem(d.Current(), 0x480);    // edt1
        SetWindowTextA(name, victim.c_str());
      })
      .Command(IDOK);
  d.Start();
  window->DispatchCommand(CMD_DELETE_FILE, window->emptyText);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_FALSE(Exists(victim));
  EXPECT_EQ(CurrentDirectory(), start) << "restored after the command as well";
  window->DispatchCommand(CMD_DELETE_FILE, "DEL B.TXT");
  EXPECT_FALSE(Exists(start + "\\B.TXT"));
  EXPECT_TRUE(Exists(other + "\\B.TXT"));
}

// Each key command opens the Input box with its character in edit 202 and the caret just after it:
// 7085 gives "T" with the caret at 1, while CMD_TYPED gives an empty field with the caret at 0.
TEST_F(Framework, AKeyOpensTheInputDialogHoldingItsCharacter) {
  OpenNormally();
  struct {
    int command;
    const char* text;
  } cases[] = {{7085, "T"}, {7071, "A"}, {7086, "1"}, {7087, "3"}, {CMD_TYPED, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // 99 is an impossible position for these texts, so a call that fills nothing cannot pass.
    DWORD from = 99, to = 99;
    guitest::GuiDriver d;
    d.WaitDialog("Input")
        .ExpectText(202, c.text)
        .Do("read the selection", [&] {
          SendDlgItemMessageA(d.Current(), 202, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                              reinterpret_cast<LPARAM>(&to));
        })
        .Click(IDCANCEL);
    d.Start();
    SendMessageA(window->GetHwnd(), WM_COMMAND, c.command, 0);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(from, std::strlen(c.text)) << "caret after the character";
    EXPECT_EQ(to, std::strlen(c.text)) << "nothing selected";
  }
}

// Typed keywords are matched after upper-casing: "dll" gives 0, "32" gives 1, " 16 extra" gives 0
// despite the leading blank and the extra word, and "EXE" gives 1.
TEST_F(Framework, TypedKeywordsReachTheDispatcherUpperCased) {
  OpenNormally();
  struct {
    const char* typed;
    int mode;
  } cases[] = {{"dll", 0}, {"32", 1}, {" 16 extra", 0}, {"EXE", 1}};
  for (const auto& c : cases) {
    guitest::GuiDriver d;
    d.WaitDialog("Input").SetItemText(202, c.typed).Click(IDOK);
    d.Start();
    // The script replaces whatever text the box starts with, so the starting character does not
    // matter here.
    window->TypedCommand('\0');
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(window->engineMode, c.mode) << c.typed;
  }
}

// Unknown words, an empty line, only blanks and "TIJKX" all get the "Unknown command" question.
// Yes (6) opens the keyword list, which includes the T and PLW lines, and 999 closes it.
TEST_F(Framework, AnUnknownCommandOffersTheListOfCommands) {
  OpenNormally();
  for (const char* typed : {"xyz", "", "   ", "TIJKX"}) {
    SCOPED_TRACE(typed);
    guitest::GuiDriver d;
    d.WaitDialog("Input")
        .SetItemText(202, typed)
        .Click(IDOK)
        .WaitDialog("Kalvion")
        .ExpectText(201, "Unknown command, Help ?")
        .Click(6)  // Yes
        .WaitGone()
        .WaitDialog("Kalvion")
        .ExpectText(201, "List of all keyboard commands")
        .Expect("the keyword lines", [&] {
          return guitest::FindChild(d.Current(), "Static", "T     Run Graphic Kalvion") &&
                 guitest::FindChild(d.Current(), "Static", "PLW    print line width");
        })
        .Click(999);
    d.Start();
    window->TypedCommand('\0');
    EXPECT_TRUE(d.Finish()) << d.Report();
  }

  // No to the question: nothing more.
  guitest::GuiDriver d;
  // No (7) closes the question and leaves no dialog behind.
  d.WaitDialog("Input").SetItemText(202, "xyz").Click(IDOK).WaitDialog("Kalvion").Click(7).WaitGone();
  d.Start();
  window->TypedCommand('\0');
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_FALSE(guitest::FindDialog(nullptr));
}

// Tab to No, then Enter: the quit question is answered No.
TEST_F(Framework, EnterOnNoDoesNotQuit) {
  OpenNormally();
  guitest::GuiDriver d;
  d.WaitDialog("Kalvion").Key(VK_TAB).Key(VK_RETURN).WaitGone();
  d.Start();
  window->DispatchCommand(CMD_EXIT, window->emptyText);
  EXPECT_TRUE(d.Finish()) << d.Report();
  MSG msg;
  // With No taken, no WM_QUIT is queued and the menu bar is kept.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "Enter on No quit the program";
  EXPECT_TRUE(window->menuBar);
}

// WM_CLOSE and CMD_EXIT both ask first. After No, everything stays as it was. After Yes, a quit
// with code 0 is posted and the menu fields are cleared, while the window and its attached menus
// remain.
TEST_F(Framework, CloseAsksAndOnlyYesEnds) {
  OpenNormally();
  guitest::GuiDriver no;
  no.WaitDialog("Kalvion").ExpectText(201, "Do You really want to quit ?").Click(7);
  no.Start();
  SendMessageA(window->GetHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(no.Finish()) << no.Report();
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_TRUE(window->menuBar);
  EXPECT_TRUE(IsWindow(window->GetHwnd()));

  guitest::GuiDriver yes;
  yes.WaitDialog("Kalvion").Click(6);
  yes.Start();
  window->DispatchCommand(CMD_EXIT, window->emptyText);  // Exit, Ctrl+Y, Ctrl+C, EXIT
  EXPECT_TRUE(yes.Done());
  // The quit is only queued; the loops of the program would see it, so the test removes it here.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << yes.Report();
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(window->menuBar, nullptr);
  EXPECT_EQ(window->systemMenu, nullptr);
  EXPECT_TRUE(IsWindow(window->GetHwnd())) << "destroyed only when the program ends";
  EXPECT_TRUE(GetMenu(window->GetHwnd())) << "the menus stay with the window";
  // Even after the menu fields are cleared, the engine commands still set the mode.
  window->DispatchCommand(CMD_ENGINE_DLL, window->emptyText);  // must not touch the deleted menu
  EXPECT_EQ(window->engineMode, 0);
}

TEST_F(Framework, TheAboutSequenceEndsInTheDisclaimerOrTheHelpPage) {
  OpenNormally();
  guitest::GuiDriver d;
  d.WaitDialog("About this Kalvion Framework")
      .Click(999)
      .WaitDialog("About the Kalvion engine")
      .Click(999)
      .WaitDialog("Kalvion Framework enhancements")
      .Expect("a WWW button", [&] { return GetDlgItem(d.Current(), 997) != nullptr; })
      .Click(1);
  d.Start();
  // From the system menu, compared as the whole wParam.
  EXPECT_EQ(SendMessageA(window->GetHwnd(), WM_SYSCOMMAND, CMD_ABOUT, 0), 1);
  EXPECT_TRUE(d.Finish()) << d.Report();

  // The disclaimer is 342x250 and centred on the main window. With the main window at 30 and 455
  // wide, for example, its left edge is 30 + 227 - 171 = 86.
  HWND disclaimer = guitest::FindTopWindow("My Window", "Legal Disclaimer");
  ASSERT_TRUE(disclaimer);
  RECT main{}, r{};
  GetWindowRect(window->GetHwnd(), &main);
  GetWindowRect(disclaimer, &r);
  EXPECT_EQ(r.left, main.left + (main.right - main.left) / 2 - 171);
  EXPECT_EQ(r.top, main.top + (main.bottom - main.top) / 2 - 125);
  EXPECT_EQ(r.right - r.left, 342);
  EXPECT_EQ(r.bottom - r.top, 250);
  // Two widths, so the button's centring depends on the size and is not fixed. For a client width
  // of 384, the left edge is (384 - 60) / 2 = 162.
  for (int width : {342, 400}) {
    SCOPED_TRACE(width);
    // Resized, the button is made again, centred 40 pixels above the bottom.
    SetWindowPos(disclaimer, nullptr, 0, 0, width, 300, SWP_NOMOVE | SWP_NOZORDER);
    // The button keeps id 123 and the text "OK" after it is made again.
    HWND ok = GetDlgItem(disclaimer, 123);
    ASSERT_TRUE(ok);
    EXPECT_EQ(guitest::TextOf(ok), "OK");
    RECT client{};
    GetClientRect(disclaimer, &client);
    RECT button = guitest::RectIn(ok, disclaimer);
    EXPECT_EQ(button.left, (client.right - 60) / 2);
    EXPECT_EQ(button.top, client.bottom - 40);
    EXPECT_EQ(button.right - button.left, 60);
    EXPECT_EQ(button.bottom - button.top, 30);
  }
  guitest::GuiDriver close;
  // Clicking 123 closes the disclaimer window.
  close.WaitWindow("My Window", "Legal Disclaimer").Click(123).WaitGone();
  EXPECT_TRUE(close.Finish()) << close.Report();

  // The typed A takes the same road; the third box closed with its close
  // box this time (the help page then, no disclaimer).
  guitest::GuiDriver typed;
  typed.WaitDialog("About this Kalvion Framework")
      .Click(999)
      .WaitDialog("About the Kalvion engine")
      .Click(999)
      .WaitDialog("Kalvion Framework enhancements")
      .Close();
  typed.Start();
  // The typed form passes "A" as the text with the same command.
  window->DispatchCommand(CMD_ABOUT, "A");
  EXPECT_TRUE(typed.Finish()) << typed.Report();
  // Closing the third box instead of pressing 1 leads to no disclaimer.
  EXPECT_FALSE(guitest::FindTopWindow("My Window", "Legal Disclaimer"));
}

// The menu bar as the users know it: "-" a separator, ">" a submenu.
TEST_F(Framework, TheMenuBarHoldsEveryCommand) {
  OpenNormally();
  const char* expected[] = {
      "&Input", "-", "102 &About this Kalvion Framework...", "-", "7009 &Edit file...", "7024 &Copy file...",
      "7041 &Display Parameters...", "-", "7033 &Bero Scaling", "7034 &Show Input", "7051 Beam &Line Inversion",
      "-", "17030 &GUI Input Editor", "7030 &Fit Sequence Editor", "-", "111 GUI Editor is Default Input Editor",
      "112 Text Editor is Default Input Editor",
      "&Run", "-", "7010 &Standard Kalvion", "-", "7011 &Graphic  Kalvion", "-", "> Computation &Mode",
      "7047 Use 32-bit-&DLL", "7048 Use 32-bit-&EXE", "-", "103 E&xit",
      "&Graphic", "-", "7040 &Redraw", "7043 &Ellipses (x,x' and y,y')", "17043 &Ellipse (dl,dp/p)",
      "27043 &Ellipses (x,y and x',y')", "7042 &Second Order", "7044 Sa&ve Run",
      "&Tables", "-", "7017 &Initial Beam", "7015 &Quadrupoles", "7016 Bending &Magnets", "7019 &Fit Conditions",
      "7020 &Shifts and Slits", "7018 &Beamline", "27018 Floor &Layout coordinates", "-", "7035 Quad &DACs",
      "7036 Quad &Amps", "-", "7037 Bend &DACs", "7038 Bend &Amps",
      "&Output", "-", "7031 Sigma &Matrices", "7039 &List File", "-", "7021 &Tijk Matrix...",
      "7022 &Beam Info...", "7023 &Elements", "-", "108 &Print file...", "109 Printer &Setup...",
      "110 Line &width for Print ...", "-", "7028 Delete Scratch &Files", "7029 &Delete File...",
      "O->I &Func", "-", "7025 &Quad Fields", "7026 &Beam Parameters", "7027 &Element Length", "-",
      "7045 &Get DACs...", "7046 FxyDac   (FOR022.DAT)", "7052 FxyGauss (FOR022.DAT)",
      "&Help", "-", "113 Online Info via the &Web",
  };
  // Flattens the menu bar the way the expected list is written. Each top-level title is followed
  // by its popup's items: a submenu as "> text" followed by its items with ids, a separator as
  // "-", anything else as "id text". Only one level below a popup is walked.
  std::vector<std::string> seen;
  HMENU bar = GetMenu(window->GetHwnd());
  ASSERT_TRUE(bar);
  char text[128];
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    GetMenuStringA(bar, i, text, sizeof text, MF_BYPOSITION);
    seen.push_back(text);
    HMENU popup = GetSubMenu(bar, i);
    for (int j = 0; j < GetMenuItemCount(popup); ++j) {
      GetMenuStringA(popup, j, text, sizeof text, MF_BYPOSITION);
      if (HMENU sub = GetSubMenu(popup, j)) {
        seen.push_back(std::string("> ") + text);
        for (int k = 0; k < GetMenuItemCount(sub); ++k) {
          GetMenuStringA(sub, k, text, sizeof text, MF_BYPOSITION);
          seen.push_back(std::to_string(GetMenuItemID(sub, k)) + " " + text);
        }
      } else if (GetMenuState(popup, j, MF_BYPOSITION) & MF_SEPARATOR) {
        seen.push_back("-");
      } else {
        seen.push_back(std::to_string(GetMenuItemID(popup, j)) + " " + text);
      }
    }
  }
  EXPECT_EQ(seen, std::vector<std::string>(std::begin(expected), std::end(expected)));
}

TEST(Accelerators, TheKeysOfTable2002) {
  HACCEL table = GetAccelerators();
  ASSERT_TRUE(table);
  ACCEL keys[64];
  int n = CopyAcceleratorTableA(table, keys, 64);
  std::vector<std::string> seen;
  for (int i = 0; i < n; ++i) {
    // Letters and digits have virtual-key codes equal to their ASCII capitals, so one character
    // shows each key, and Enter is named.
    std::string key = keys[i].key == VK_RETURN ? "Enter" : std::string(1, static_cast<char>(keys[i].key));
    if (keys[i].fVirt & FCONTROL) key = "Ctrl+" + key;
    // Every key is a virtual key, with no Shift or Alt.
    EXPECT_TRUE(keys[i].fVirt & FVIRTKEY) << key;
    EXPECT_FALSE(keys[i].fVirt & (FSHIFT | FALT)) << key;
    seen.push_back(key + " " + std::to_string(keys[i].cmd));
  }
  std::vector<std::string> expected = {"Ctrl+Y 103", "Ctrl+C 103", "Enter 7006"};
  const char letters[] = "ABCDEFGILOPQRST13";
  // The letter keys are numbered in order from 7071. 'A' gives 7071, 'T' (index 14) gives 7085,
  // '1' gives 7086 and '3' gives 7087, the same values the Input-box test sends.
  for (int i = 0; letters[i]; ++i) expected.push_back(std::string(1, letters[i]) + " " + std::to_string(7071 + i));
  EXPECT_EQ(seen, expected);
}

// LoadResText returns one of three fixed buffers chosen by its slot argument. Loading into a slot
// overwrites the text held there, a slot outside 0..2 means slot 0, and a missing string gives "".
TEST_F(Framework, ResourceTextsAndTheInfoDialog) {
  OpenNormally();
  char* a = LoadResText(6021, 0);
  char* b = LoadResText(6022, 1);
  char* c = LoadResText(6023, 2);
  EXPECT_STREQ(a, "FOR001.DAT");
  EXPECT_STREQ(b, "FOR002.DAT");
  EXPECT_STREQ(c, "FOR004.DAT");
  EXPECT_TRUE(a != b && b != c && a != c) << "three slots";
  // After 6020 goes into slot 0, a reads FOR000.DAT while b is left as it was.
  EXPECT_EQ(LoadResText(6020, 0), a) << "a slot is reused";
  EXPECT_STREQ(a, "FOR000.DAT");
  EXPECT_STREQ(b, "FOR002.DAT");
  EXPECT_EQ(LoadResText(6035, 7), a) << "a slot outside 0..2 is slot 0";
  EXPECT_STREQ(LoadResText(2, 1), "") << "no such string";

  HWND owner = nullptr;
  guitest::GuiDriver d;
  d.WaitDialog("Info")
      .ExpectText(201, "Run Graphic Kalvion first.")
      .Do("owner", [&] { owner = GetWindow(d.Current(), GW_OWNER); })
      .Click(999);
  d.Start();
  // Shows resource text 6003 in the Info box, owned by the main window, and returns when the box
  // is answered.
  ShowResMessage(6003);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(owner, window->GetHwnd()) << "owned by the main window";
}

TEST(Pump, AQuitMessageIsPutBackAndEndsThePumping) {
  // A hidden helper window, so a message is queued behind the quit.
  HWND w = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, GetInstance(), nullptr);
  PostQuitMessage(5);
  PostMessageA(w, WM_NULL, 0, 0);
  // PumpMessages stops at the quit without reaching the WM_NULL. It puts the quit back with its
  // code 5 and records the request.
  PumpMessages();
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_TRUE(QuitRequested());
  // Empties the queue so the leftover WM_NULL reaches no later test.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  DestroyWindow(w);
  ForgetQuitRequest();  // later tests' pauses would end at once
}

// A device over a DIB section, so the tiles can be read back.
class BitmapDevice : public Device {
public:
  // A negative height gives a top-down DIB, and 32 bits per pixel leave no row padding, so bits[y
  // * width + x] is pixel (x, y).
  BitmapDevice(int width, int height) : Device(KindMemoryDevice) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    // The previous object is kept so the destructor can put it back before the bitmap is deleted.
    old = SelectObject(dc, bitmap);
    // The device's extent is the whole bitmap, which the tiling code receives with it.
    SetExtent(0, 0, width, height);
    this->width = width;
  }
  ~BitmapDevice() override {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC GetHDC() override { return dc; }
  // Masks off the top byte, leaving the colour as 0x00RRGGBB so it compares equal to any other
  // copy of the same pixel.
  uint32_t Pixel(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }

private:
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  uint32_t* bits = nullptr;
  int width;
};

// The 481x317 background bitmap is tiled from the origin over 1200x800. A sample every 7 rows and
// 11 columns is compared with its copies at offsets (481,0), (0,317) and (481,317), and with
// (962,0) where that lies inside, i.e. for x < 238.
TEST_F(Framework, TheBackgroundIsTiledFromBitmap8009) {
  OpenNormally();
  BitmapDevice device(1200, 800);
  window->TileBackground(&device, device.GetHDC());
  BitmapDevice one(481, 317);
  HBITMAP bitmap = LoadBitmapA(GetInstance(), MAKEINTRESOURCEA(IDB_BACKGROUND));
  ASSERT_TRUE(bitmap);
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 481);
  EXPECT_EQ(info.bmHeight, 317);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, bitmap);
  // Draws one tile into a device of its own as the reference, so the comparison uses the same
  // pixel format as the tiled device.
  BitBlt(one.GetHDC(), 0, 0, 481, 317, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
  int differing = 0;
  for (int y = 0; y < 317; y += 7)
    for (int x = 0; x < 481; x += 11) {
      uint32_t p = one.Pixel(x, y);
      if (device.Pixel(x, y) != p || device.Pixel(x + 481, y) != p || device.Pixel(x, y + 317) != p ||
          device.Pixel(x + 481, y + 317) != p || (x + 962 < 1200 && device.Pixel(x + 962, y) != p))
        ++differing;
    }
  EXPECT_EQ(differing, 0);
}

}  // namespace
