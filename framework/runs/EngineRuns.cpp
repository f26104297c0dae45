// Engine runs: in-process through the engine library's entry, or as the
// engine's console command; their follow-ups (the plot after a graphic run,
// the listing after a standard run or a failed graphic run).
#include <windows.h>

#include <cstdio>
#include <string>

#include "ConsoleWindow.h"
#include "EngineEntry.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "MessagePump.h"
#include "LoadResText.h"
#include "OutputFileReader.h"
#include "ProgramStart.h"
#include "RecordFile.h"
#include "ResFormat.h"
#include "RunAndWait.h"
#include "RunIdentity.h"
#include "RunVerdict.h"
#include "TextFile.h"
#include "ToolLaunch.h"

namespace {

constexpr int32_t kMarkerText = 6031;
constexpr int32_t kDeckErrorText = 6007;
constexpr int32_t kStatusTitleText = 6042;
constexpr int32_t kRunningText = 6043;
constexpr int32_t kNotWrittenText = 17302;
constexpr int16_t kDeckNotFound = 2;
const char kEngineConsoleTitle[] = " Kalv ";
constexpr int32_t kAfterRunMs = 500;

EngineEntry gEngineEntry = KLVRUN;

bool IsWindows9x() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

toollaunch::Place Centred(HWND main, bool statusWindow) {
  RECT r{};
  GetWindowRect(main, &r);
  return statusWindow ? toollaunch::StatusWindowPlace(ScreenWidth(), r.left, r.top, r.right, r.bottom)
                      : toollaunch::EngineConsolePlace(ScreenWidth(), r.left, r.top, r.right, r.bottom);
}

// The in-process run's "running" window. It keeps the outer run's window
// when runs nest (a command started during its first paint).
class StatusWindowScope {
public:
  explicit StatusWindowScope(FrameworkWindow& main) : main(main), outer(main.statusWindow) {
    const toollaunch::Place p = Centred(main.GetHwnd(), true);
    const std::string title = LoadResText(kStatusTitleText, 0);
    const std::string running = LoadResText(kRunningText, 0);
    // The line goes in before the window shows its text: one redraw of the
    // text's scroll bars, not two.
    mine = new ConsoleWindow(SW_SHOWNORMAL, title.c_str(), p.x, p.y, p.width, p.height, nullptr, running.c_str(),
                             ConsoleWindow::Bars::None);
    main.statusWindow = mine;
    mine->GoHome();
    // The engine call blocks the user interface: the text must be on the
    // screen before it starts.
    PumpMessages();
  }
  ~StatusWindowScope() {
    delete mine;
    main.statusWindow = outer;
  }
  StatusWindowScope(const StatusWindowScope&) = delete;
  StatusWindowScope& operator=(const StatusWindowScope&) = delete;

private:
  FrameworkWindow& main;
  ConsoleWindow* outer;
  ConsoleWindow* mine = nullptr;
};

int16_t CallEngine(int32_t mode) {
  int16_t engineMode = static_cast<int16_t>(mode);
  return gEngineEntry(&engineMode, ScratchDirectory);
}

// A run's results are the files it wrote: FOR002.DAT changed its time or
// size, or (as a process) a new marker stands. Whatever else is there is an
// earlier run's and is never shown as this one's.
bool Changed(const char* path, const textfile::FileStamp& before) {
  const textfile::FileStamp now = textfile::StampOf(path);
  return now.exists && now != before;
}

void ReportNotWritten() { ShowInfoText(FormatResText(kNotWrittenText, ScratchDirectory).c_str()); }

// The listing the run just wrote, or the word that it wrote none.
void ShowListingOf(FrameworkWindow& main, const textfile::FileStamp& before) {
  if (Changed(main.for002Path, before))
    main.ShowListing();
  else
    ReportNotWritten();
}

// The result files as a run found them, and the title of the deck it runs
// (another run may write a new deck before this one ends).
struct ResultStamps {
  textfile::FileStamp for002, for000;
  std::string title;
  explicit ResultStamps(const FrameworkWindow& main)
      : for002(textfile::StampOf(main.for002Path)),
        for000(textfile::StampOf(main.for000Path)),
        title(OutputFileReader::TitleOfDeck(main.for001Path)) {}
};

// The run's title, tied to a file it wrote: one a console engine ended
// before was written by another run since (runs at once).
void TieTitle(const char* path, const textfile::FileStamp& before, const std::string& title, int64_t exitTime) {
  if (!Changed(path, before)) return;
  if (exitTime != 0 && textfile::StampOf(path).modified > exitTime) return;
  runidentity::NoteRunTitle(path, title);
}

// What a run that did not end well left is not taken for any run's results
// later (the tables, plots and viewers read it as no run); a graphic run
// leaves FOR000.DAT too, written or stale. A run that ended well replaces
// what it wrote, under its title. The readers that wait for the user then
// hear that a run landed.
void NoteOneRun(FrameworkWindow& main, int32_t mode, runverdict::Outcome outcome, const ResultStamps& before,
                int64_t exitTime) {
  using runverdict::Outcome;
  if (outcome == Outcome::DeckError && Changed(main.for002Path, before.for002) && !IsGraphicRecordFile(main.for002Path)) {
    // Its listing is this run's, which shows the error: shown as such.
    ForgetFailedRun(main.for002Path);
    TieTitle(main.for002Path, before.for002, before.title, exitTime);
    if (mode == 0) MarkLeftByFailedRun(main.for000Path);
    return;
  }
  if (outcome != Outcome::Done) {
    MarkLeftByFailedRun(main.for002Path);
    if (mode == 0) MarkLeftByFailedRun(main.for000Path);
    return;
  }
  ForgetFailedRun(main.for002Path);
  TieTitle(main.for002Path, before.for002, before.title, exitTime);
  if (mode == 0 && Changed(main.for000Path, before.for000)) {
    ForgetFailedRun(main.for000Path);
    TieTitle(main.for000Path, before.for000, before.title, exitTime);
  }
}

// exitTime: when the console engine ended (0 for the engine in-process).
void NoteResults(FrameworkWindow& main, int32_t mode, runverdict::Outcome outcome, const ResultStamps& before,
                 int64_t exitTime = 0) {
  if (outcome == runverdict::Outcome::NotStarted) return;  // it changed nothing
  NoteOneRun(main, mode, outcome, before, exitTime);
  runidentity::NoteRunLanded();
}

// What the engine wrote to its console, as much as a message shows.
constexpr size_t kSaidShown = 600;

}  // namespace

EngineEntry SetEngineEntry(EngineEntry entry) {
  EngineEntry previous = gEngineEntry;
  gEngineEntry = entry ? entry : KLVRUN;
  return previous;
}

int16_t FrameworkWindow::RunEngine(int32_t mode) { return RunEngineInProcess(mode); }

void FrameworkWindow::ShowGraphicRunResult() {
  if (secondOrderFlag == 0) {
    ShowEnvelopes();
  } else {
    ShowSecondOrder(emptyText, 1);
  }
}

int16_t FrameworkWindow::RunEngineInProcess(int32_t mode) {
  const ResultStamps before(*this);
  int16_t status;
  {
    StatusWindowScope running(*this);
    status = CallEngine(mode);
  }
  runverdict::RunEnd end;
  end.form = runverdict::Form::InProcess;
  end.mode = mode;
  end.code = static_cast<uint32_t>(static_cast<int32_t>(status));
  end.resultsWritten = Changed(for002Path, before.for002);
  const runverdict::Outcome outcome = runverdict::Judge(end);
  NoteResults(*this, mode, outcome, before);
  const std::string message = runverdict::Message(outcome, end, ScratchDirectory);
  switch (outcome) {
    case runverdict::Outcome::Done:
      if (mode == 0) ShowGraphicRunResult();
      return 0;
    case runverdict::Outcome::DeckError:
      ShowInfoText(message.c_str());
      return 1;
    case runverdict::Outcome::DeckNotFound:
      ShowInfoText(message.c_str());
      return kDeckNotFound;
    default:
      // Done or an error in the deck, and nothing written (a full or
      // read-only scratch folder, a result file another program holds):
      // the cause is the folder, not the deck.
      ShowInfoText(message.c_str());
      return kResultsNotWritten;
  }
}

bool FrameworkWindow::RunEngineProcess(int32_t mode) {
  const toollaunch::Place p = Centred(hwnd, false);
  const std::string marker = LoadResText(kMarkerText, 0);
  const ResultStamps before(*this);
  DeleteFileA(marker.c_str());  // a stale marker must not mark this run
  // One that cannot be deleted (a read-only folder) marks only when the
  // engine writes it anew.
  const textfile::FileStamp staleMarker = textfile::StampOf(marker);
  EngineErrorFlag = 0;

  const std::string line = toollaunch::EngineCommandLine(mode, ScratchDirectory, IsWindows9x());
  if (line.empty()) {
    ShowInfoText(("The engine's command line would be longer than " +
                  std::to_string(toollaunch::kEngineCommandMax) +
                  " characters.\nThe scratch directory is too long for it:\n" + ScratchDirectory)
                     .c_str());
    return false;
  }
  // The engine is the installation's own program: started from the
  // framework's folder only, never from the current directory, which holds
  // the user's files (the .pif form of Windows 9x is found by the system).
  const std::string program = IsWindows9x() ? std::string() : LocateProgram("KalvNT", ProgramKind::Own);
  const EngineProcessEnd ended = RunEngineAndWait(program.empty() ? nullptr : program.c_str(), line.c_str(),
                                                  kEngineConsoleTitle, p.x, p.y, p.width, p.height);
  if (!ended.started) {
    // Its files are the previous run's: nothing is shown as if it were new.
    ShowInfoText(NotStartedText("KalvNT", program.empty() ? line : program, GetLastError()).c_str());
    return false;
  }
  SleepPumping(kAfterRunMs);
  // The user quit while the engine ran: the program ends when this command
  // returns, so no second run, plot or listing may start now.
  if (QuitRequested()) return false;

  runverdict::RunEnd end;
  end.form = runverdict::Form::Process;
  end.mode = mode;
  end.code = ended.exitCode;
  end.markerWritten = Changed(marker.c_str(), staleMarker);
  end.resultsWritten = Changed(for002Path, before.for002);
  end.recordsWritten = end.resultsWritten && IsGraphicRecordFile(for002Path);
  end.said = runverdict::LastLines(ended.output, kSaidShown);
  const runverdict::Outcome outcome = runverdict::Judge(end);
  NoteResults(*this, mode, outcome, before, ended.exitTime);
  switch (outcome) {
    case runverdict::Outcome::DeckError:
      // An error in the deck; the listing shows it (after a graphic run the
      // listing run that follows), or says that it could not be written.
      EngineErrorFlag = 1;
      return true;
    case runverdict::Outcome::Done:
      if (mode == 0) ShowGraphicRunResult();
      return true;
    default:
      // A failed run: said, with the engine's own words, and nothing of it
      // shown as results.
      ShowInfoText(runverdict::Message(outcome, end, ScratchDirectory).c_str());
      return false;
  }
}

void FrameworkWindow::RunGraphicWithoutListing() {
  if (engineMode != kEngineProcess) {
    RunEngine(0);  // says every failure itself
    return;
  }
  // The console engine's error in the deck is otherwise said only by the
  // listing run that follows it; without one the run would end unseen.
  if (RunEngineProcess(0) && EngineErrorFlag == 1) ShowResMessage(kDeckErrorText);
}

void FrameworkWindow::StandardRun() {
  const textfile::FileStamp before = textfile::StampOf(for002Path);
  if (engineMode == kEngineProcess) {
    if (!RunEngineProcess(1)) return;
  } else {
    const int16_t status = RunEngine(1);
    if (status == kResultsNotWritten) return;  // said so
    // A missing deck was reported; a listing of it is shown only when the
    // engine wrote one.
    if (status == kDeckNotFound && !Changed(for002Path, before)) return;
  }
  ListingFromTop = 1;
  ShowListingOf(*this, before);
}

void FrameworkWindow::GraphicRun() {
  secondOrderFlag = 0;
  if (engineMode == kEngineProcess) {
    if (!RunEngineProcess(0) || EngineErrorFlag != 1) return;
    // The listing of the same deck shows where the error is: from its end.
    const textfile::FileStamp before = textfile::StampOf(for002Path);
    if (!RunEngineProcess(2)) return;
    ListingFromTop = 0;
    ShowListingOf(*this, before);
    return;
  }
  if (RunEngine(0) != 1) return;
  const ResultStamps before(*this);
  StatusWindowScope running(*this);
  // Its deck error was said: the listing reports it. Any other end is judged
  // as every run is.
  runverdict::RunEnd end;
  end.form = runverdict::Form::InProcess;
  end.mode = 1;
  end.code = static_cast<uint32_t>(static_cast<int32_t>(CallEngine(1)));
  end.resultsWritten = Changed(for002Path, before.for002);
  const runverdict::Outcome outcome = runverdict::Judge(end);
  NoteResults(*this, 1, outcome, before);
  if (outcome != runverdict::Outcome::Done && outcome != runverdict::Outcome::DeckError) {
    ShowInfoText(runverdict::Message(outcome, end, ScratchDirectory).c_str());
    return;
  }
  ListingFromTop = 0;
  ShowListingOf(*this, before.for002);
}
