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
#include "RunAndWait.h"
#include "ToolLaunch.h"

namespace {

constexpr int32_t kNotFoundText = 6006;
constexpr int32_t kDeckErrorText = 6007;
constexpr int32_t kMarkerText = 6031;
constexpr int32_t kStatusTitleText = 6042;
constexpr int32_t kRunningText = 6043;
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
    mine = new ConsoleWindow(SW_SHOWNORMAL, title.c_str(), p.x, p.y, p.width, p.height);
    main.statusWindow = mine;
    const std::string running = LoadResText(kRunningText, 0);
    mine->AppendLine(running.c_str());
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
  int16_t status;
  {
    StatusWindowScope running(*this);
    status = CallEngine(mode);
  }
  if (mode == 0 && status == 0) ShowGraphicRunResult();
  if (status == 1) {
    ShowResMessage(kDeckErrorText);
  } else if (status == 2) {
    ShowResMessage(kNotFoundText);
  }
  return status;
}

bool FrameworkWindow::RunEngineProcess(int32_t mode) {
  const toollaunch::Place p = Centred(hwnd, false);
  const std::string marker = LoadResText(kMarkerText, 0);
  DeleteFileA(marker.c_str());  // a stale marker must not mark this run
  EngineErrorFlag = 0;

  const std::string line = toollaunch::EngineCommandLine(mode, ScratchDirectory, IsWindows9x());
  if (line.empty()) {
    ShowInfoText(("The engine's command line would be longer than " +
                  std::to_string(toollaunch::kEngineCommandMax) +
                  " characters.\nThe scratch directory is too long for it:\n" + ScratchDirectory)
                     .c_str());
    return false;
  }
  if (!RunAndWait(line.c_str(), kEngineConsoleTitle, p.x, p.y, p.width, p.height)) {
    // Its files are the previous run's: nothing is shown as if it were new.
    // The system's reason goes with the command line.
    const DWORD error = GetLastError();
    char reason[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                   sizeof reason, nullptr);
    ShowInfoText(("The engine could not be started:\n" + line + "\n" + reason).c_str());
    return false;
  }
  SleepPumping(kAfterRunMs);
  // The user quit while the engine ran: the program ends when this command
  // returns, so no second run, plot or listing may start now.
  if (QuitRequested()) return false;

  if (std::FILE* f = std::fopen(marker.c_str(), "r")) {
    EngineErrorFlag = 1;
    std::fclose(f);
  } else if (mode == 0) {
    ShowGraphicRunResult();
  }
  return true;
}

void FrameworkWindow::StandardRun() {
  if (engineMode == kEngineProcess) {
    if (!RunEngineProcess(1)) return;
  } else {
    RunEngine(1);
  }
  ListingFromTop = 1;
  ShowListing();
}

void FrameworkWindow::GraphicRun() {
  secondOrderFlag = 0;
  if (engineMode == kEngineProcess) {
    if (!RunEngineProcess(0) || EngineErrorFlag != 1) return;
    // The listing of the same deck shows where the error is: from its end.
    if (!RunEngineProcess(2)) return;
    ListingFromTop = 0;
    ShowListing();
    return;
  }
  if (RunEngine(0) != 1) return;
  StatusWindowScope running(*this);
  CallEngine(1);  // its status adds nothing: the listing reports the error
  ListingFromTop = 0;
  ShowListing();
}
