// Starting programs from the main window, with a probe program standing in
// for each of them (this test's folder holds it as KEYED32.exe, SEQED32.exe,
// FLIPL32.exe, KalvNT.exe, SCRIBE32.exe, ostrel32.exe and GLANCE.exe):
// command lines, current directory, console windows, waiting, failures to
// start and failed ends, and the engine runs' order and follow-ups in both
// modes.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BeamLinePlotWindow.h"
#include "ConsoleWindow.h"
#include "DisplayParameters.h"
#include "EngineEntry.h"
#include "FrameworkFixture.h"
#include "PostScriptViewer.h"
#include "Printer.h"
#include "ProgramStart.h"
#include "RunAndWait.h"
#include "RunFixture.h"
#include "ToolLaunch.h"
#include "res/FrameworkIds.h"

#include <tlhelp32.h>  // after windows.h

namespace {

const char kEnded[] =
    "The engine was ended before its run was done (its console closed, or the process ended): nothing of this "
    "run is shown.";

using fixture::Record;
using guitest::GuiDriver;

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Takes one of the probes away for a while: that program is then missing,
// or (with a replacement) a file that is no program stands in its place.
class Missing {
public:
  explicit Missing(const char* program, const char* replacement = nullptr)
      : path(ProgramFolder() + program), away(path + ".away") {
    MoveFileA(path.c_str(), away.c_str());
    if (replacement) fixture::WriteAll(path, replacement);
  }
  ~Missing() {
    DeleteFileA(path.c_str());
    MoveFileA(away.c_str(), path.c_str());
  }

private:
  std::string path, away;
};

// The probes this test process started that still run, by their name.
std::vector<DWORD> RunningChildren(const char* exe) {
  std::vector<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (entry.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiA(entry.szExeFile, exe) == 0)
      ids.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return ids;
}

// The console hosts still running that the program of that id started.
size_t ConsoleHostsOf(const std::string& programId) {
  size_t n = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return n;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (std::to_string(entry.th32ParentProcessID) == programId && lstrcmpiA(entry.szExeFile, "conhost.exe") == 0) ++n;
  CloseHandle(snapshot);
  return n;
}

void EndProcess(DWORD id) {
  if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
}

class LaunchTest : public fixture::FrameworkTest {};

// ---- console tools ------------------------------------------------------------

TEST_F(LaunchTest, ConsoleToolsRunInTheirOwnConsoleFromTheStartDirectory) {
  Open();
  struct Case {
    int32_t command;
    const char* program;
    const char* title;
  } cases[] = {
      {CMD_KEYWORD_EDITOR, "KEYED32", " Kalvion Input Editor (Version I) "},
      {CMD_SEQUENCE_EDITOR, "SEQED32", " Kalvion Input Editor (Version Q) "},
      {CMD_INVERSION, "FLIPL32", " Beam Line Inversion "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    DeleteFileA(log.c_str());
    SetCurrentDirectoryA(base.c_str());  // the dispatcher makes the start directory current
    window->DispatchCommand(c.command, "");
    std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 1u) << "the tool had not ended when the command returned";
    Record& r = records[0];
    // The directory has a blank: in quotes, which the tool takes away.
    EXPECT_EQ(r["cmdline"], std::string(c.program) + " \"" + Scratch() + "\"");
    EXPECT_EQ(r["cwd"], start);
    EXPECT_EQ(r["title"], c.title);
    EXPECT_EQ(r["flags"], "0x1f");  // show window, size, position, buffer, fill attribute
    EXPECT_EQ(r["position"], "0,0");
    EXPECT_EQ(r["size"], "624x420");
    EXPECT_EQ(r["chars"], "133x999");
    EXPECT_EQ(r["fill"], "0xb0");
    EXPECT_EQ(r["show"], std::to_string(SW_SHOWDEFAULT));
    // And what the console became.
    EXPECT_EQ(r["console.title"], c.title);
    EXPECT_EQ(r["console.buffer"], "133x999");
    EXPECT_EQ(r["console.attributes"], "0xb0");
  }
}

// Under Wine a console's host shows its window late, even after a quick
// program has ended: it took the keyboard from the plot that came next and
// left it with no window when it went, so the keys the user typed reached
// nothing. Every console road returns only once the host has gone, and the
// window that had the keyboard has it again.
TEST_F(LaunchTest, AfterAConsoleRunTheKeyboardIsBackWithTheWindowThatHadIt) {
  Open();
  HWND main = window->GetHwnd();
  const std::string engine = ProgramFolder() + "KalvNT.exe";
  const std::pair<const char*, std::function<void()>> roads[] = {
      {"a console tool", [&] { window->DispatchCommand(CMD_KEYWORD_EDITOR, ""); }},
      {"the engine's console command",
       [&] { RunEngineAndWait(engine.c_str(), "KalvNT 00 X", " Kalv ", 0, 0, 126, 75); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.first);
    SetForegroundWindow(main);
    PumpMessages();
    ASSERT_EQ(GetForegroundWindow(), main);
    DeleteFileA(log.c_str());
    road.second();
    std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(ConsoleHostsOf(records[0]["pid"]), 0u) << "its console's host still runs";
    EXPECT_EQ(GetForegroundWindow(), main);
  }
}

TEST_F(LaunchTest, FrameworkStaysResponsiveDuringATwoSecondRun) {
  Open();
  SetEnvironmentVariableA("KV_PROBE_SLEEP", "2000");
  HWND main = window->GetHwnd();
  bool painted = false, commandDone = false, checked = false;
  GuiDriver driver;
  driver.Pause(500)
      .Do("repaint and a menu command", [&] {
        InvalidateRect(main, nullptr, TRUE);
        PostMessageA(main, WM_COMMAND, CMD_ENGINE_DLL, 0);
      })
      .Pause(300)
      .Do("look", [&] {
        RECT dirty{};
        painted = !GetUpdateRect(main, &dirty, FALSE);
        commandDone = window->engineMode == FrameworkWindow::kEngineInProcess;
        checked = (GetMenuState(GetMenu(main), CMD_ENGINE_DLL, MF_BYCOMMAND) & MF_CHECKED) != 0;
      });
  driver.Start();
  const DWORD started = GetTickCount();
  window->DispatchCommand(CMD_KEYWORD_EDITOR, "");
  const DWORD took = GetTickCount() - started;
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_GE(took, 2000u);
  EXPECT_TRUE(painted) << "the main window was not painted during the run";
  EXPECT_TRUE(commandDone) << "the menu command did not run during the run";
  EXPECT_TRUE(checked);
  EXPECT_EQ(Records().size(), 1u);
}

// The tool says in its console why it failed; the framework says which
// tool failed, so a lost edit is not taken for a done one.
TEST_F(LaunchTest, AToolThatEndsWithAFailureIsReported) {
  Open();
  struct Case {
    int32_t command;
    const char* program;
    const char* exitCode;
    const char* shown;  // null: no message
  } cases[] = {
      {CMD_KEYWORD_EDITOR, "KEYED32", "1", "1"},
      {CMD_SEQUENCE_EDITOR, "SEQED32", "2", "2"},
      {CMD_INVERSION, "FLIPL32", "1", "1"},
      {CMD_INVERSION, "FLIPL32", "259", "259"},  // STILL_ACTIVE: it ended all the same
      {CMD_KEYWORD_EDITOR, "KEYED32", "-1073741819", "0xC0000005"},  // a crash
      {CMD_KEYWORD_EDITOR, "KEYED32", "0", nullptr},
      {CMD_INVERSION, "FLIPL32", "0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " exit code " + c.exitCode);
    DeleteFileA(log.c_str());
    SetEnvironmentVariableA("KV_PROBE_EXIT", c.exitCode);
    const DWORD started = GetTickCount();
    const std::vector<fixture::InfoBox> infos = fixture::RunAnsweringInfo(window, c.command);
    EXPECT_LT(GetTickCount() - started, 10000u);
    EXPECT_EQ(Records().size(), 1u);
    if (!c.shown) {
      EXPECT_TRUE(infos.empty()) << infos[0].text;
      continue;
    }
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].text, std::string(c.program) + " ended with a failure (exit code " + c.shown +
                                 ").\nWhat was asked of it may not have been done.");
  }
}

// Every program the framework starts, missing or no program: the user is
// told which and why, and a copy of it in the current directory (the
// user's files) is never started in its place.
TEST_F(LaunchTest, AProgramThatCannotBeStartedIsReported) {
  Open();
  struct Case {
    int32_t command;
    int32_t guiEditor;
    const char* text;
    const char* name;  // as the framework names it
    const char* file;
    const char* replacement;  // null: missing
  } cases[] = {
      {CMD_KEYWORD_EDITOR, 0, "", "KEYED32", "KEYED32.exe", nullptr},
      {CMD_KEYWORD_EDITOR, 0, "", "KEYED32", "KEYED32.exe", "not a program\r\n"},
      {CMD_SEQUENCE_EDITOR, 0, "", "SEQED32", "SEQED32.exe", nullptr},
      {CMD_INVERSION, 0, "", "FLIPL32", "FLIPL32.exe", nullptr},
      {CMD_GUI_EDITOR, 0, "", "ostrel32.exe", "ostrel32.exe", nullptr},
      {CMD_EDIT_DECK, 1, "", "ostrel32.exe", "ostrel32.exe", "not a program\r\n"},
      {CMD_EDIT_DECK, 0, "", "scribe32.exe", "SCRIBE32.exe", nullptr},
      {CMD_EDIT_FILE, 0, "EDIT FOR002.DAT", "SCRIBE32.exe", "SCRIBE32.exe", nullptr},
      {CMD_GRAPHIC_RUN, 0, "", "KalvNT", "KalvNT.exe", nullptr},
      {CMD_STANDARD_RUN, 0, "", "KalvNT", "KalvNT.exe", "not a program\r\n"},
  };
  const std::string folder = ProgramFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.replacement ? " not a program" : " missing"));
    DeleteFileA(log.c_str());
    Missing gone(c.file, c.replacement);
    const std::string inCurrent = start + "\\" + c.file;
    ASSERT_TRUE(CopyFileA((folder + "launch_probe.exe").c_str(), inCurrent.c_str(), FALSE));
    window->guiEditor = c.guiEditor;
    SetCurrentDirectoryA(base.c_str());  // the dispatcher makes the start directory current
    const std::vector<fixture::InfoBox> infos = fixture::RunAnsweringInfo(window, c.command, c.text);
    SleepPumping(700);  // a program not awaited would have written its record now
    EXPECT_TRUE(Records().empty()) << "the copy in the current directory was started";
    DeleteFileA(inCurrent.c_str());
    ASSERT_EQ(infos.size(), 1u);
    const std::string head = std::string(c.name) + " could not be started:\n" + folder +
                             toollaunch::ProgramFileName(c.name) + "\n";
    EXPECT_EQ(infos[0].text.rfind(head, 0), 0u) << infos[0].text;
    EXPECT_GT(infos[0].text.size(), head.size() + 2) << "no reason: " << infos[0].text;
    EXPECT_EQ(infos[0].text.find('%'), std::string::npos) << "an insert left in the reason: " << infos[0].text;
  }
  EXPECT_FALSE(RunAndWait("NOSUCH32 x", "t", 0, 0, 100, 100));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "the reason for the engine's message";
}

// Exit while a program is awaited: the wait ends with the quit (the main
// window answers nothing once the quit is in its queue), the program goes
// on in its console, and nothing is reported of it.
TEST_F(LaunchTest, QuitWhileAProgramIsAwaitedEndsTheWaitAndLeavesItRunning) {
  Open();
  SetEnvironmentVariableA("KV_PROBE_SLEEP", "8000");
  struct Case {
    int32_t command;
    const char* exe;
  } cases[] = {
      {CMD_INVERSION, "FLIPL32.exe"},
      {CMD_KEYWORD_EDITOR, "KEYED32.exe"},
      {CMD_SEQUENCE_EDITOR, "SEQED32.exe"},
      {CMD_GRAPHIC_RUN, "KalvNT.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    DeleteFileA(log.c_str());
    GuiDriver driver;
    driver.Pause(400)
        .Do("the close box", [&] { PostMessageA(window->GetHwnd(), WM_CLOSE, 0, 0); })
        .WaitDialog("Kalvion")
        .ExpectText(201, "Do You really want to quit ?")
        .Click(6);
    driver.Start();
    const DWORD started = GetTickCount();
    window->DispatchCommand(c.command, "");
    const DWORD took = GetTickCount() - started;
    const bool quit = QuitRequested();
    MSG msg;
    const bool quitQueued = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    ForgetQuitRequest();
    const HWND info = guitest::FindDialog("Info");
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    EXPECT_LT(took, 4000u) << "the wait went on after the quit";
    EXPECT_TRUE(quit);
    EXPECT_TRUE(quitQueued) << "the program would not end";
    EXPECT_EQ(info, nullptr) << "a message came after the quit";
    const std::vector<DWORD> running = RunningChildren(c.exe);
    EXPECT_EQ(running.size(), 1u) << "the program did not go on";
    for (DWORD id : running) EndProcess(id);
    // The framework is no longer quitting for the next case.
    SetMainWindow(nullptr);
    delete window;
    window = nullptr;
    Open();
  }
}

// After the quit no message is served (the quit comes first): a pause that
// went on would keep the window unanswering.
TEST_F(LaunchTest, APauseEndsOnTheQuit) {
  PostQuitMessage(0);
  PumpMessages();
  ASSERT_TRUE(QuitRequested());
  const DWORD started = GetTickCount();
  SleepPumping(3000);
  const DWORD took = GetTickCount() - started;
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is kept for the loop";
  ForgetQuitRequest();
  EXPECT_LT(took, 1000u);
}

// ---- the console engine ---------------------------------------------------------

// A graphic run's record file where the probe stands in for the engine: the
// follow-up then tells the plots apart (no FOR004.DAT for the envelope
// plot, no FOR000.DAT for the second-order plot).
void WriteGraphicRun(const char* path) {
  fixture::WriteAll(path, runfixture::File({runfixture::Beam(1, 0.0f, 10.0f, 10.0f),
                                            runfixture::Beam(3, 2.0f, 10.0f, 10.0f)}));
}
constexpr char kEnvelopeFollowUp[] = "FOR004.DAT not found.";
constexpr char kSecondOrderFollowUp[] = "No Second Order Run.";
constexpr char kListing[] = "1 The listing of a standard run\r\n";

// What the probe writes as the engine's results: a copy of the file given.
void ProbeWrites(const FrameworkWindow* window, const std::string& source, const std::string& bytes) {
  fixture::WriteAll(source, bytes);
  SetEnvironmentVariableA("KV_PROBE_WRITE", window->for002Path);
  SetEnvironmentVariableA("KV_PROBE_WRITE_FROM", source.c_str());
}
std::string GraphicRunBytes() {
  return runfixture::File({runfixture::Beam(1, 0.0f, 10.0f, 10.0f), runfixture::Beam(3, 2.0f, 10.0f, 10.0f)});
}
std::string NotWritten(const std::string& scratch) {
  return "The results of this run could not be written to " + scratch +
         "\nNothing of an earlier run is shown as new.";
}

TEST_F(LaunchTest, GraphicRunAsAProcessDeletesAStaleMarkerAndPlots) {
  Open();
  ASSERT_EQ(window->engineMode, FrameworkWindow::kEngineProcess);
  fixture::WriteAll(start + "\\ERROR.KLV", "stale\r\n");
  WriteGraphicRun(window->for002Path);
  ProbeWrites(window, start + "\\run.dat", GraphicRunBytes());
  std::vector<std::string> infos;
  GuiDriver driver;
  fixture::AnswerInfo(driver, infos);
  driver.Start();
  window->DispatchCommand(CMD_GRAPHIC_RUN, "G");
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  std::vector<Record> records = Records();
  ASSERT_EQ(records.size(), 1u);
  Record& r = records[0];
  EXPECT_EQ(Scratch(), "C:\\KVL" + std::to_string(GetCurrentProcessId() % 100000) + "\\SCR DIR\\");
  std::string dollars = Scratch();
  dollars[dollars.find(' ')] = '$';
  EXPECT_EQ(r["cmdline"], "KalvNT 00 " + dollars);
  EXPECT_EQ(r["marker"], "absent") << "the stale marker reached the engine";
  EXPECT_EQ(r["cwd"], start);
  EXPECT_EQ(r["title"], " Kalv ");
  EXPECT_EQ(r["chars"], "133x999");
  // 152 x 120 scaled for a screen wider than 800, two thirds wide, half
  // high, centred on the main window at 30,30, 455 x 350.
  ASSERT_GT(ScreenWidth(), 800);
  EXPECT_EQ(r["size"], "126x75");
  EXPECT_EQ(r["position"], std::to_string(30 + 227 - 63) + "," + std::to_string(30 + 175 - 37));
  EXPECT_EQ(EngineErrorFlag, 0);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], kEnvelopeFollowUp);
}

TEST_F(LaunchTest, FailedGraphicRunRunsAgainForTheListingFromItsEnd) {
  Open();
  SetEnvironmentVariableA("KV_PROBE_MARK", "1");
  ProbeWrites(window, start + "\\run.dat", kListing);
  ListingFromTop = 1;
  const std::vector<fixture::InfoBox> infos = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  std::vector<Record> records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["cmdline"].substr(0, 10), "KalvNT 00 ");
  EXPECT_EQ(records[1]["cmdline"].substr(0, 10), "KalvNT 22 ");
  EXPECT_EQ(records[1]["marker"], "absent") << "the first run's marker was not deleted before the second";
  EXPECT_EQ(EngineErrorFlag, 1);
  ASSERT_EQ(infos.size(), 1u) << "no plot after a failed run, only the listing";
  EXPECT_EQ(infos[0].text, fixture::kListingShown);
  EXPECT_EQ(infos[0].listingFromTop, 0);
}

TEST_F(LaunchTest, StandardRunAsAProcessShowsTheListingFromItsTop) {
  Open();
  ListingFromTop = 0;
  ProbeWrites(window, start + "\\run.dat", kListing);
  const std::vector<fixture::InfoBox> infos = fixture::RunAnsweringInfo(window, CMD_STANDARD_RUN, "R");
  std::vector<Record> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["cmdline"].substr(0, 10), "KalvNT 11 ");
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].text, fixture::kListingShown);
  EXPECT_EQ(infos[0].listingFromTop, 1);
}

// An engine that runs but writes nothing (a full or read-only scratch
// folder), and says so with its exit code 4: an earlier run's files are
// never shown as this run's, a marker that could not be deleted marks
// nothing, and the user is told where the results could not be written.
TEST_F(LaunchTest, AProcessThatWritesNothingShowsNothingOld) {
  Open();
  SetEnvironmentVariableA("KV_PROBE_EXIT", "4");
  const std::string marker = start + "\\ERROR.KLV";
  struct Case {
    int32_t command;
    const char* earlier;  // FOR002.DAT before the run
    bool staleMarker;     // a read-only marker of an earlier failed run
  } cases[] = {
      {CMD_GRAPHIC_RUN, "graphic", false},
      {CMD_STANDARD_RUN, "listing", false},
      {CMD_GRAPHIC_RUN, "listing", true},
      {CMD_STANDARD_RUN, "listing", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + c.earlier + (c.staleMarker ? " with a stale marker" : ""));
    DeleteFileA(log.c_str());
    if (std::string(c.earlier) == "graphic")
      WriteGraphicRun(window->for002Path);
    else
      fixture::WriteAll(window->for002Path, "1 An earlier listing: error in a deck long gone\r\n");
    if (c.staleMarker) {
      fixture::WriteAll(marker, "Error in FOR001.DAT\r\n");
      SetFileAttributesA(marker.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    const std::vector<fixture::InfoBox> infos = fixture::RunAnsweringInfo(window, c.command);
    SetFileAttributesA(marker.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(marker.c_str());
    ASSERT_EQ(infos.size(), 1u) << infos[infos.size() - 1].text;
    EXPECT_EQ(infos[0].text, NotWritten(Scratch()));
    EXPECT_EQ(Records().size(), 1u) << "no listing run after a marker the run did not write";
    EXPECT_EQ(EngineErrorFlag, 0);
  }
}

// The console engine's exit code is its word on the run (the system's
// framework looked at the marker alone): a run that did not end well is
// said, with what the engine wrote to its console, and nothing of it is
// shown as results; a deck error whose marker could not be written still
// runs the listing run and shows where.
TEST_F(LaunchTest, TheConsoleEnginesExitCodeJudgesTheRun) {
  Open();
  const struct {
    int32_t command;
    const char* exit;
    const char* writes;  // "graphic", "listing" or none
    const char* say;
    std::vector<std::string> infos;
    size_t runs;
  } cases[] = {
      {CMD_GRAPHIC_RUN, "0", "graphic", "", {kEnvelopeFollowUp}, 1},
      // Its results could not all be written: FOR002.DAT is new, and still
      // no plot of it.
      {CMD_GRAPHIC_RUN, "4", "graphic", " K:\\FOR000.DAT is read-only",
       {"The results of this run could not be written. The engine said:\nK:\\FOR000.DAT is read-only"}, 1},
      {CMD_STANDARD_RUN, "4", "listing", "cannot write",
       {"The results of this run could not be written. The engine said:\ncannot write"}, 1},
      // An error in the deck that left no marker (a read-only stale one):
      // the code says it, the listing run follows and shows it.
      {CMD_GRAPHIC_RUN, "1", "listing", "", {fixture::kListingShown}, 2},
      {CMD_STANDARD_RUN, "1", "listing", "", {fixture::kListingShown}, 1},
      {CMD_GRAPHIC_RUN, "2", "", "", {"FOR001.DAT not found."}, 1},
      {CMD_GRAPHIC_RUN, "3", "", "usage: KalvNT 00|11|22 scratch-directory",
       {"The engine refused its command line: nothing of this run is shown.\nThe engine said: "
        "usage: KalvNT 00|11|22 scratch-directory"}, 1},
      {CMD_GRAPHIC_RUN, "0xC0000005", "graphic", "",
       {"The engine ended abnormally (exit code 3221225477, 0xC0000005): nothing of this run is shown."}, 1},
      {CMD_STANDARD_RUN, "7", "listing", "half",
       {"The engine ended abnormally (exit code 7, 0x00000007): nothing of this run is shown.\n"
        "The engine said: half"}, 1},
      // Code 1 with neither a marker nor a listing, code 0 with no results
      // and no word: ended from outside. Code 1 with new records and no
      // marker: ended from outside once it had written them, and no listing
      // run follows.
      // Said without a code, which is none of the engine's.
      {CMD_GRAPHIC_RUN, "1", "", "", {kEnded}, 1},
      {CMD_GRAPHIC_RUN, "1", "graphic", "", {kEnded}, 1},
      {CMD_STANDARD_RUN, "0", "", "", {kEnded}, 1},
      // Its console closed on Windows.
      {CMD_GRAPHIC_RUN, "0xC000013A", "", "", {kEnded}, 1},
      // Code 0 and no results, with its reason.
      {CMD_GRAPHIC_RUN, "0", "", "FOR002.DAT is held by another program",
       {"The results of this run could not be written. The engine said:\nFOR002.DAT is held by another program"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " exit " + c.exit + " " + c.writes);
    DeleteFileA(log.c_str());
    DeleteFileA(window->for002Path);
    SetEnvironmentVariableA("KV_PROBE_EXIT", c.exit);
    SetEnvironmentVariableA("KV_PROBE_SAY", *c.say ? c.say : nullptr);
    if (std::string(c.writes) == "graphic")
      ProbeWrites(window, start + "\\run.dat", GraphicRunBytes());
    else if (std::string(c.writes) == "listing")
      ProbeWrites(window, start + "\\run.dat", kListing);
    else
      SetEnvironmentVariableA("KV_PROBE_WRITE", nullptr);
    std::vector<std::string> infos;
    for (const fixture::InfoBox& box : fixture::RunAnsweringInfo(window, c.command)) infos.push_back(box.text);
    EXPECT_EQ(infos, c.infos);
    EXPECT_EQ(Records().size(), c.runs);
  }
}

// What a failed run left is not shown later either: the tables, Beam Info,
// the plots and the Tijk viewer take it for no run, until a run ends well.
TEST_F(LaunchTest, WhatAFailedRunLeftIsNoRunForTheResultCommands) {
  Open();
  fixture::WriteAll(window->for002Path, GraphicRunBytes());  // a good earlier run's
  SetEnvironmentVariableA("KV_PROBE_EXIT", "4");
  ProbeWrites(window, start + "\\run.dat", GraphicRunBytes());
  std::vector<fixture::InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  for (int32_t command : {CMD_TABLE_BEAMLINE, CMD_BEAM_INFO, CMD_REDRAW, CMD_SECOND_ORDER, CMD_TIJK, CMD_ELLIPSES_XXP}) {
    SCOPED_TRACE(command);
    boxes = fixture::RunAnsweringInfo(window, command);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Run Graphic Kalvion first.");
  }
  SetEnvironmentVariableA("KV_PROBE_EXIT", "0");
  boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kEnvelopeFollowUp) << "a run that ended well is shown";
}

// The listings too: after a failed run (here one ended from outside, and
// one that could not write), the listing and the sigma viewer refuse the
// earlier run's listing as the tables refuse its records, until a run
// ends well; a run whose listing shows its deck error is shown.
TEST_F(LaunchTest, WhatAFailedRunLeftIsNoListingEither) {
  Open();
  for (const char* exit : {"1", "4"}) {
    SCOPED_TRACE(exit);
    fixture::WriteAll(window->for002Path, kListing);  // a good earlier run's
    ForgetFailedRuns();
    SetEnvironmentVariableA("KV_PROBE_EXIT", exit);
    SetEnvironmentVariableA("KV_PROBE_WRITE", nullptr);
    ASSERT_EQ(fixture::RunAnsweringInfo(window, CMD_STANDARD_RUN).size(), 1u);
    for (int32_t command : {CMD_LISTING, CMD_SIGMA}) {
      SCOPED_TRACE(command);
      std::vector<fixture::InfoBox> boxes = fixture::RunAnsweringInfo(window, command);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "Run Standard Kalvion first.");
    }
  }
  // An error in the deck: its listing is the run's own.
  SetEnvironmentVariableA("KV_PROBE_EXIT", "1");
  ProbeWrites(window, start + "\run.dat", kListing);
  std::vector<fixture::InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_STANDARD_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, fixture::kListingShown);
  boxes = fixture::RunAnsweringInfo(window, CMD_LISTING);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, fixture::kListingShown);
}

// An engine ended from outside while it runs (here its process terminated,
// as a task manager does, with the code 1) is said to have been ended,
// never as results that could not be written, and with no exit code. Under
// Wine a process killed or whose console is closed ends with the code 0,
// no results and not a word: a case of the exit-code table above.
TEST_F(LaunchTest, AnEngineEndedMidRunIsSaidToHaveBeenEnded) {
  Open();
  SetEnvironmentVariableA("KV_PROBE_SLEEP", "20000");
  ProbeWrites(window, start + "\\run.dat", GraphicRunBytes());
  // The probe's process, started by this test program.
  auto probeProcess = [] {
    DWORD id = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
      if (_stricmp(entry.szExeFile, "KalvNT.exe") == 0 && entry.th32ParentProcessID == GetCurrentProcessId())
        id = entry.th32ProcessID;
    CloseHandle(snapshot);
    return id;
  };
  const struct {
    const char* how;
    std::function<void()> end;
  } roads[] = {
      {"terminated", [&] {
         // It may start late on a busy machine.
         for (int tries = 0; tries < 50; ++tries) {
           if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, probeProcess())) {
             TerminateProcess(p, 1);
             CloseHandle(p);
             return;
           }
           Sleep(100);
         }
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.how);
    DeleteFileA(log.c_str());
    std::vector<std::string> infos;
    GuiDriver driver(60000);
    driver.Pause(1500).Do(road.how, road.end);
    fixture::AnswerInfo(driver, infos);
    driver.Start();
    const DWORD started = GetTickCount();
    window->DispatchCommand(CMD_GRAPHIC_RUN, "");
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    EXPECT_LT(GetTickCount() - started, 15000u) << "the run was not ended";
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], kEnded);
  }
}

TEST_F(LaunchTest, EngineThatCannotStartIsReportedAndNothingFollows) {
  Open();
  Missing gone("KalvNT.exe");
  for (int32_t command : {CMD_GRAPHIC_RUN, CMD_STANDARD_RUN}) {
    SCOPED_TRACE(command);
    std::vector<std::string> infos;
    GuiDriver driver;
    fixture::AnswerInfo(driver, infos);
    driver.Pause(700);  // a follow-up would come now
    driver.Start();
    window->DispatchCommand(command, "");
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].rfind("KalvNT could not be started:\n" + ProgramFolder() + "KalvNT.exe\n", 0), 0u)
        << infos[0];
    const size_t reason = infos[0].find('\n', infos[0].find('\n') + 1);
    ASSERT_NE(reason, std::string::npos) << "no reason after the program: " << infos[0];
    EXPECT_GT(infos[0].size(), reason + 2) << "the system's reason is empty: " << infos[0];
    EXPECT_EQ(guitest::FindDialog("Info"), nullptr) << "a follow-up came after the failed start";
    EXPECT_EQ(EngineErrorFlag, 0);
  }
}

TEST_F(LaunchTest, QuitDuringAFailedGraphicRunStartsNothingMore) {
  Open();
  SetEnvironmentVariableA("KV_PROBE_SLEEP", "1500");
  SetEnvironmentVariableA("KV_PROBE_MARK", "1");
  GuiDriver driver;
  driver.Pause(400)
      .Do("Exit from the menu", [&] { PostMessageA(window->GetHwnd(), WM_COMMAND, CMD_EXIT, 0); })
      .WaitDialog("Kalvion")
      .ExpectText(201, "Do You really want to quit ?")
      .Click(6);
  driver.Start();
  window->DispatchCommand(CMD_GRAPHIC_RUN, "");
  const bool quit = QuitRequested();
  // What the command left behind: the quit for the program's loop, and any
  // window a follow-up would have opened.
  MSG msg;
  const bool quitQueued = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  ForgetQuitRequest();
  const HWND info = guitest::FindDialog("Info");
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_TRUE(quit);
  EXPECT_TRUE(quitQueued) << "the program would not end";
  EXPECT_EQ(info, nullptr) << "a listing followed the quit";
  // The engine goes on after the quit: its marker comes when it ends.
  for (int i = 0; i < 100 && !RunningChildren("KalvNT.exe").empty(); ++i) Sleep(100);
  std::vector<Record> records = Records();
  ASSERT_EQ(records.size(), 1u) << "the listing run was started after the quit";
  EXPECT_EQ(records[0]["cmdline"].substr(0, 10), "KalvNT 00 ");
}

// The envelope plot this thread shows, if any.
HWND ShownPlot() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        if (!IsWindowVisible(h) || !dynamic_cast<BeamLinePlotWindow*>(Window::FromHandle(h))) return TRUE;
        *reinterpret_cast<HWND*>(p) = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Two console runs at once (a second one started while the first engine
// works, each of its own deck): each plot carries the title of the run it
// draws, whichever run ends first. The first run's plot draws what the
// results file holds when it opens: its own run when it ended last, else
// the second run's, under that run's title.
TEST_F(LaunchTest, TwoRunsAtOnceEachPlotCarriesTheTitleOfTheRunItDraws) {
  Open();
  ASSERT_EQ(window->engineMode, FrameworkWindow::kEngineProcess);
  struct NoDisplay {  // later tests expect none, whatever fails here
    const char* path;
    ~NoDisplay() { DeleteFileA(path); }
  } noDisplay{window->for004Path};
  DisplayParameters display(window->for004Path);
  display.Set(0.0f, DisplayParameters::ZMIN);
  display.Set(3.0f, DisplayParameters::ZMAX);
  ASSERT_TRUE(display.Save(window->for004Path));
  const std::string firstRun = start + "\\first.dat", secondRun = start + "\\second.dat";
  fixture::WriteAll(firstRun, GraphicRunBytes());
  fixture::WriteAll(secondRun, runfixture::File({runfixture::Beam(1, 0.0f, 10.0f, 10.0f),
                                                 runfixture::Beam(3, 1.0f, 10.0f, 10.0f),
                                                 runfixture::Beam(3, 2.5f, 5.0f, 5.0f)}));
  const struct {
    const char* what;
    const char* firstSleep;
    const char* secondSleep;
    const char* secondPlot;  // the caption of the plot after the second run
    const char* firstPlot;   // and of the plot after the first
  } cases[] = {
      {"the first run ends last", "3000", "0", "Run B", "Run A"},
      {"the first run ends first", "1500", "2500", "Run B", "Run B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::WriteAll(window->for001Path, "/Run A/ ;\r\n");
    SetEnvironmentVariableA("KV_PROBE_SLEEP", c.firstSleep);
    ProbeWrites(window, firstRun, fixture::ReadAll(firstRun));
    std::vector<std::string> captions;
    GuiDriver driver(60000);
    driver.Pause(500)
        .Do("the second run, of another deck",
            [&] {
              fixture::WriteAll(window->for001Path, "/Run B/ ;\r\n");
              SetEnvironmentVariableA("KV_PROBE_SLEEP", c.secondSleep);
              SetEnvironmentVariableA("KV_PROBE_WRITE_FROM", secondRun.c_str());
              PostMessageA(window->GetHwnd(), WM_COMMAND, CMD_GRAPHIC_RUN, 0);
            })
        .WaitFor("the second run's plot", ShownPlot)
        .Do("read its title", [&] { captions.push_back(guitest::TextOf(driver.Current())); })
        .Post(WM_KEYDOWN, VK_RETURN, 0)
        .WaitGone()
        .WaitFor("the first run's plot", ShownPlot)
        .Do("read its title", [&] { captions.push_back(guitest::TextOf(driver.Current())); })
        .Post(WM_KEYDOWN, VK_RETURN, 0)
        .WaitGone();
    driver.Start();
    window->DispatchCommand(CMD_GRAPHIC_RUN, "G");
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    EXPECT_EQ(captions, std::vector<std::string>({c.secondPlot, c.firstPlot}));
    EXPECT_EQ(Records().size(), 2u) << "two runs";
    DeleteFileA(log.c_str());
  }
}

TEST_F(LaunchTest, GraphicRunFromTheSecondOrderDisplayReopensIt) {
  Open();
  window->secondOrderFlag = 1;  // as the second-order display's New Run sets it
  WriteGraphicRun(window->for002Path);
  ProbeWrites(window, start + "\\run.dat", GraphicRunBytes());
  std::vector<std::string> infos;
  GuiDriver driver;
  fixture::AnswerInfo(driver, infos);
  driver.Start();
  EXPECT_TRUE(window->RunEngineProcess(0));
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], kSecondOrderFollowUp);
}

// ---- the engine in-process, through a recording entry ----------------------------

struct EngineCall {
  int16_t mode;
  std::string directory;
  bool statusShown;  // the status window stood painted when the call came
  std::string statusText;
  RECT statusRect;
};
std::vector<EngineCall> gCalls;
std::vector<int16_t> gStatuses;
// What each call writes to FOR002.DAT; nothing for an empty text or when
// none is left.
std::vector<std::string> gResults;
FrameworkWindow* gWindow = nullptr;

int16_t KLV_CALL RecordingEngine(int16_t* mode, const char* directory) {
  EngineCall call{*mode, directory, false, "", {}};
  if (ConsoleWindow* status = gWindow ? gWindow->statusWindow : nullptr) {
    HWND edit = status->GetEditHwnd();
    RECT dirty{};
    call.statusShown = IsWindowVisible(status->GetHwnd()) && !GetUpdateRect(edit, &dirty, FALSE) &&
                       guitest::TextOf(status->GetHwnd()) == "KALV.DLL";
    call.statusText = guitest::TextOf(edit);
    GetWindowRect(status->GetHwnd(), &call.statusRect);
  }
  gCalls.push_back(call);
  if (!gResults.empty()) {
    if (!gResults.front().empty() && gWindow) fixture::WriteAll(gWindow->for002Path, gResults.front());
    gResults.erase(gResults.begin());
  }
  const int16_t result = gStatuses.empty() ? 0 : gStatuses.front();
  if (!gStatuses.empty()) gStatuses.erase(gStatuses.begin());
  return result;
}

class InProcessTest : public LaunchTest {
protected:
  void SetUp() override {
    LaunchTest::SetUp();
    gCalls.clear();
    gStatuses.clear();
    gResults.clear();
    previousEntry = SetEngineEntry(RecordingEngine);
    Open();
    gWindow = window;
    window->DispatchCommand(CMD_ENGINE_DLL, "");
  }
  void TearDown() override {
    SetEngineEntry(previousEntry);
    gWindow = nullptr;
    LaunchTest::TearDown();
  }
  // Runs the command and answers its Info boxes; returns their texts.
  std::vector<std::string> Run(int32_t command, std::vector<int32_t>* fromTop = nullptr) {
    std::vector<std::string> infos;
    for (const fixture::InfoBox& box : fixture::RunAnsweringInfo(window, command)) {
      infos.push_back(box.text);
      if (fromTop) fromTop->push_back(box.listingFromTop);
      if (box.text == fixture::kListingShown) statusDuringListing = box.statusWindow;
    }
    return infos;
  }
  EngineEntry previousEntry = nullptr;
  bool statusDuringListing = false;
};

TEST_F(InProcessTest, DeckErrorReportsAndRunsAgainForTheListing) {
  EXPECT_EQ(window->engineMode, FrameworkWindow::kEngineInProcess);
  gStatuses = {1, 1};
  gResults = {kListing, kListing};
  std::vector<int32_t> fromTop;
  std::vector<std::string> infos = Run(CMD_GRAPHIC_RUN, &fromTop);
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].mode, 0);
  EXPECT_EQ(gCalls[1].mode, 1) << "the second run is a standard run";
  for (const EngineCall& call : gCalls) {
    EXPECT_EQ(call.directory, Scratch()) << "blanks are kept in-process";
    EXPECT_TRUE(call.statusShown) << "the status window was not painted before the call";
    EXPECT_EQ(call.statusText, "    running\r\n");
    EXPECT_EQ(call.statusRect.right - call.statusRect.left, 200);
    EXPECT_EQ(call.statusRect.bottom - call.statusRect.top, 100);
    EXPECT_EQ(call.statusRect.left, 30 + 227 - 100);
    EXPECT_EQ(call.statusRect.top, 30 + 175 - 50);
  }
  ASSERT_GE(infos.size(), 2u);
  EXPECT_EQ(infos[0], "Error in FOR001.DAT.");
  EXPECT_EQ(infos[1], fixture::kListingShown);
  EXPECT_EQ(fromTop[1], 0);
  EXPECT_TRUE(statusDuringListing) << "the status window stays while the listing opens";
  EXPECT_EQ(infos.size(), 2u);
  EXPECT_EQ(window->statusWindow, nullptr);
  EXPECT_TRUE(Records().empty()) << "no process was started";
}

TEST_F(InProcessTest, MissingDeckIsReportedAndNothingMore) {
  gStatuses = {2};
  std::vector<std::string> infos = Run(CMD_GRAPHIC_RUN);
  ASSERT_EQ(gCalls.size(), 1u);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "FOR001.DAT not found.");
}

TEST_F(InProcessTest, SuccessfulRunsFollowUp) {
  gStatuses = {0};
  gResults = {GraphicRunBytes(), GraphicRunBytes(), GraphicRunBytes()};
  std::vector<std::string> infos = Run(CMD_GRAPHIC_RUN);
  ASSERT_EQ(gCalls.size(), 1u);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], kEnvelopeFollowUp);

  gCalls.clear();
  window->secondOrderFlag = 1;
  infos.clear();
  GuiDriver driver;
  fixture::AnswerInfo(driver, infos);
  driver.Start();
  EXPECT_EQ(window->RunEngine(0), 0);
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], kSecondOrderFollowUp);

  gCalls.clear();
  std::vector<int32_t> fromTop;
  ListingFromTop = 0;
  infos = Run(CMD_STANDARD_RUN, &fromTop);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].mode, 1);
  ASSERT_EQ(infos.size(), 1u);
  // The stub engine writes a graphic run's record file to FOR002.DAT: the
  // listing command refuses it as no listing.
  EXPECT_EQ(infos[0], "Run Standard Kalvion first.");
  EXPECT_EQ(fromTop[0], 1);
}

// The library ran but wrote nothing: no plot or listing of an earlier run,
// and no "Error in FOR001.DAT." for a deck that may be fine.
TEST_F(InProcessTest, ARunThatWritesNothingShowsNothingOld) {
  const struct {
    int32_t command;
    int16_t status;
  } cases[] = {{CMD_GRAPHIC_RUN, 0}, {CMD_GRAPHIC_RUN, 1}, {CMD_STANDARD_RUN, 0}, {CMD_STANDARD_RUN, 1},
               {CMD_GRAPHIC_RUN, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " status " + std::to_string(c.status));
    gCalls.clear();
    gStatuses = {c.status};
    if (c.command == CMD_GRAPHIC_RUN)
      WriteGraphicRun(window->for002Path);
    else
      fixture::WriteAll(window->for002Path, kListing);
    std::vector<std::string> infos = Run(c.command);
    EXPECT_EQ(gCalls.size(), 1u) << "no listing run after a run that wrote nothing";
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], NotWritten(Scratch()));
  }
  // A missing deck is said once; the earlier listing stays unshown.
  gStatuses = {2};
  std::vector<std::string> infos = Run(CMD_STANDARD_RUN);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "FOR001.DAT not found.");
}

TEST_F(InProcessTest, ModeSwitchChangesWhichFormRunsNext) {
  window->DispatchCommand(CMD_ENGINE_EXE_TYPED, "32");
  EXPECT_EQ(window->engineMode, FrameworkWindow::kEngineProcess);
  HMENU menu = GetMenu(window->GetHwnd());
  EXPECT_TRUE(GetMenuState(menu, CMD_ENGINE_EXE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(menu, CMD_ENGINE_DLL, MF_BYCOMMAND) & MF_CHECKED);
  Run(CMD_GRAPHIC_RUN);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(Records().size(), 1u) << "the console engine ran";

  window->DispatchCommand(CMD_ENGINE_DLL_TYPED, "16");
  EXPECT_TRUE(GetMenuState(menu, CMD_ENGINE_DLL, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(menu, CMD_ENGINE_EXE, MF_BYCOMMAND) & MF_CHECKED);
  Run(CMD_GRAPHIC_RUN);
  EXPECT_EQ(gCalls.size(), 1u) << "the library ran";
  EXPECT_EQ(Records().size(), 1u);
}

// ---- editors, not awaited ---------------------------------------------------------

TEST_F(LaunchTest, EditorsStartWithoutWaiting) {
  Open();
  SetEnvironmentVariableA("KV_PROBE_SLEEP", "1500");
  struct Case {
    int32_t command;
    int32_t guiEditor;
    const char* text;
    std::string expected;
    int show;
  } cases[] = {
      {CMD_EDIT_DECK, 0, "", "scribe32.exe " + std::string(window->for001Path), SW_SHOWNORMAL},
      {CMD_EDIT_DECK, 1, "", "ostrel32.exe " + Scratch(), SW_SHOWNORMAL},
      {CMD_GUI_EDITOR, 0, "", "ostrel32.exe " + Scratch(), SW_SHOW},
      {CMD_EDIT_FILE, 0, "EDIT FOR002.DAT", "SCRIBE32.exe FOR002.DAT", SW_SHOWNORMAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    DeleteFileA(log.c_str());
    window->guiEditor = c.guiEditor;
    const DWORD started = GetTickCount();
    window->DispatchCommand(c.command, c.text);
    EXPECT_LT(GetTickCount() - started, 1000u) << "the editor was awaited";
    std::vector<Record> records = WaitForRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["cmdline"], c.expected);
    EXPECT_EQ(records[0]["cwd"], start);
    EXPECT_EQ(records[0]["show"], std::to_string(c.show));
    SleepPumping(1600);  // let it end before the next one writes
  }
}

TEST_F(LaunchTest, EditWithOneWordAsksForTheFile) {
  Open();
  const std::string chosen = Scratch() + "FOR001.DAT";
  fixture::WriteAll(chosen, "deck\r\n");
  // Cancelled: nothing starts.
  {
    GuiDriver driver;
    driver.WaitDialog("Open file").Command(IDCANCEL).WaitGone();
    driver.Start();
    window->DispatchCommand(CMD_EDIT_FILE, "EDIT");
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    SleepPumping(800);
    EXPECT_TRUE(Records().empty());
  }
  // Chosen: the editor gets the path.
  {
    GuiDriver driver;
    driver.WaitDialog("Open file")
        .Do("name the file", [&] {
          if (!SetDlgItemTextA(driver.Current(), 0x47C, chosen.c_str()))
            SetDlgItemTextA(driver.Current(), 0x480, chosen.c_str());
        })
        .Command(IDOK)
        .WaitGone();
    driver.Start();
    window->DispatchCommand(CMD_EDIT_FILE, "");  // the menu passes the empty text
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    std::vector<Record> records = WaitForRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["cmdline"], "SCRIBE32.exe " + chosen);
    EXPECT_EQ(fixture::CurrentDirectory(), start) << "the dialog's folder stayed current";
  }
}

// ---- the viewer and the help command file --------------------------------------

// The windows/Device entry for the test, the session's own back afterwards.
// The spooler is loaded first: it writes the entry of its default printer
// when it loads, over the test's.
class DeviceEntry {
public:
  DeviceEntry() { saved = ReadDefaultPrinterEntry(sizeof text); }
  ~DeviceEntry() { WriteProfileStringA("windows", "Device", saved.empty() ? nullptr : saved.c_str()); }
  void Set(const char* value) { WriteProfileStringA("windows", "Device", value); }

private:
  char text[256] = "";
  std::string saved;
};

TEST_F(LaunchTest, TheViewerStartsMaximisedOnThePrinterFileOrIsReported) {
  Open();
  DeviceEntry device;
  device.Set("KvPrinter,wineps.drv,CUPS:KvPrinter");
  EXPECT_FALSE(StartPostScriptViewer());
  device.Set("KvPrinter,wineps.drv,C:\\PS810.PRN");
  EXPECT_TRUE(StartPostScriptViewer());
  std::vector<Record> records = WaitForRecords(1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["cmdline"], "GLANCE c:\\ps810.prn");
  EXPECT_EQ(records[0]["show"], std::to_string(SW_SHOWMAXIMIZED));
  EXPECT_EQ(records[0]["cwd"], start);

  // Missing: said, and a copy in the current directory is not started.
  DeleteFileA(log.c_str());
  Missing gone("GLANCE.exe");
  const std::string inCurrent = start + "\\GLANCE.exe";
  ASSERT_TRUE(CopyFileA((ProgramFolder() + "launch_probe.exe").c_str(), inCurrent.c_str(), FALSE));
  std::vector<std::string> infos;
  GuiDriver driver;
  fixture::AnswerInfo(driver, infos);
  driver.Start();
  EXPECT_FALSE(StartPostScriptViewer());
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  SleepPumping(700);
  EXPECT_TRUE(Records().empty()) << "the copy in the current directory was started";
  DeleteFileA(inCurrent.c_str());
  ASSERT_EQ(infos.size(), 1u);
  const std::string head = "GLANCE could not be started:\n" + ProgramFolder() + "GLANCE.exe\n";
  EXPECT_EQ(infos[0].rfind(head, 0), 0u) << infos[0];
  EXPECT_GT(infos[0].size(), head.size() + 2) << "no reason: " << infos[0];
}

// The help page's fallback: the installation's WWW.cmd beside the
// programs, never one in the current directory.
TEST_F(LaunchTest, TheHelpCommandFileRunsFromTheProgramsFolderOnly) {
  Open();
  const std::string own = ProgramFolder() + "WWW.cmd", inCurrent = start + "\\WWW.cmd";
  const std::string ran = base + "\\www.ran";
  fixture::WriteAll(inCurrent, "@echo current> \"" + ran + "\"\r\n");
  std::string failure;
  DeleteFileA(own.c_str());
  EXPECT_FALSE(RunCommandFile("WWW.cmd", &failure));
  EXPECT_EQ(failure.rfind("WWW.cmd could not be started:\n" + own + "\n", 0), 0u) << failure;

  fixture::WriteAll(own, "@echo own> \"" + ran + "\"\r\n");
  failure.clear();
  EXPECT_TRUE(RunCommandFile("WWW.cmd", &failure)) << failure;
  std::string text;
  for (int i = 0; i < 100 && (text = fixture::ReadAll(ran)).empty(); ++i) SleepPumping(100);
  EXPECT_EQ(text.substr(0, 3), "own");
  DeleteFileA(own.c_str());
  DeleteFileA(inCurrent.c_str());
  DeleteFileA(ran.c_str());
}

}  // namespace
