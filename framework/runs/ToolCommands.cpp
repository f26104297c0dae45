// Starting the console tools (awaited) and the editors (not awaited).
#include <windows.h>

#include <string>

#include "FileDialogs.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "LoadResText.h"
#include "ProgramStart.h"
#include "ResFormat.h"
#include "RunAndWait.h"
#include "ToolLaunch.h"

namespace {

constexpr int32_t kToolWidth = 624;
constexpr int32_t kToolHeight = 420;
constexpr int32_t kEditFilterText = 6019;
constexpr int32_t kEditInitialText = 6058;
constexpr int32_t kToolFailedText = 17350;
const char kEditTitle[] = "Open file";

// Awaited. A tool that could not be started, or that ended with a failure
// (it says why in its console), is reported; one the user left running by
// quitting the framework is not.
void RunConsoleTool(const char* program, const char* title) {
  const std::string path = LocateProgram(program, ProgramKind::Own);
  const std::string line = toollaunch::ToolCommandLine(program, ScratchDirectory);
  const ConsoleRun run = RunProgramAndWait(path.c_str(), line.c_str(), title, 0, 0, kToolWidth, kToolHeight);
  if (!run.started)
    ShowInfoText(NotStartedText(program, path, run.error).c_str());
  else if (run.ended && run.exitCode != 0)
    ShowInfoText(FormatResText(kToolFailedText, program, toollaunch::ExitCodeText(run.exitCode).c_str()).c_str());
}

// Not awaited; a program that could not be started is reported.
void StartNotAwaited(const char* program, ProgramKind kind, const std::string& argument, UINT show) {
  std::string failure;
  if (!StartProgram(program, kind, argument, show, &failure)) ShowInfoText(failure.c_str());
}

}  // namespace

void FrameworkWindow::RunKeywordEditor() { RunConsoleTool("KEYED32", " Kalvion Input Editor (Version I) "); }

void FrameworkWindow::RunSequenceEditor() { RunConsoleTool("SEQED32", " Kalvion Input Editor (Version Q) "); }

void FrameworkWindow::RunInversion() { RunConsoleTool("FLIPL32", " Beam Line Inversion "); }

void FrameworkWindow::EditDeck() {
  if (guiEditor == 1) {
    StartNotAwaited("ostrel32.exe", ProgramKind::Own, ScratchDirectory, SW_SHOWNORMAL);
  } else {
    StartNotAwaited("scribe32.exe", ProgramKind::Outside, for001Path, SW_SHOWNORMAL);
  }
}

void FrameworkWindow::StartGuiEditor() {
  StartNotAwaited("ostrel32.exe", ProgramKind::Own, ScratchDirectory, SW_SHOW);
}

void FrameworkWindow::EditFile(const char* text) {
  std::string name = toollaunch::EditFileName(text ? text : "");
  if (name.empty()) {
    const std::string filter = LoadResText(kEditFilterText, 0);
    const std::string initial = LoadResText(kEditInitialText, 1);
    FileOpenDialog dialog(hwnd, ScratchDirectory, filter.c_str(), initial.c_str(), kEditTitle);
    if (!dialog.GetResult()) return;
    name = dialog.GetFileName();
  }
  StartNotAwaited("SCRIBE32.exe", ProgramKind::Outside, name, SW_SHOWNORMAL);
}
