// Starting the console tools (awaited) and the editors (not awaited).
#include <windows.h>

#include <string>

#include "FileDialogs.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "LoadResText.h"
#include "RunAndWait.h"
#include "ToolLaunch.h"

namespace {

constexpr int32_t kToolWidth = 624;
constexpr int32_t kToolHeight = 420;
constexpr int32_t kEditFilterText = 6019;
constexpr int32_t kEditInitialText = 6058;
const char kEditTitle[] = "Open file";

void RunConsoleTool(const char* program, const char* title) {
  const std::string line = toollaunch::ProgramCommandLine(program, ScratchDirectory);
  RunAndWait(line.c_str(), title, 0, 0, kToolWidth, kToolHeight);
}

// Not awaited; a program that is not there is not reported.
void StartProgram(const char* program, const std::string& argument, UINT show) {
  const std::string line = toollaunch::ProgramCommandLine(program, argument);
  WinExec(line.c_str(), show);
}

}  // namespace

void FrameworkWindow::RunKeywordEditor() { RunConsoleTool("KEYED32", " Kalvion Input Editor (Version I) "); }

void FrameworkWindow::RunSequenceEditor() { RunConsoleTool("SEQED32", " Kalvion Input Editor (Version Q) "); }

void FrameworkWindow::RunInversion() { RunConsoleTool("FLIPL32", " Beam Line Inversion "); }

void FrameworkWindow::EditDeck() {
  if (guiEditor == 1) {
    StartProgram("ostrel32.exe", ScratchDirectory, SW_SHOWNORMAL);
  } else {
    StartProgram("scribe32.exe", for001Path, SW_SHOWNORMAL);
  }
}

void FrameworkWindow::StartGuiEditor() { StartProgram("ostrel32.exe", ScratchDirectory, SW_SHOW); }

void FrameworkWindow::EditFile(const char* text) {
  std::string name = toollaunch::EditFileName(text ? text : "");
  if (name.empty()) {
    const std::string filter = LoadResText(kEditFilterText, 0);
    const std::string initial = LoadResText(kEditInitialText, 1);
    FileOpenDialog dialog(hwnd, ScratchDirectory, filter.c_str(), initial.c_str(), kEditTitle);
    if (!dialog.GetResult()) return;
    name = dialog.GetFileName();
  }
  StartProgram("SCRIBE32.exe", name, SW_SHOWNORMAL);
}
