/*
 * Opens the help page through the shell, and falls back to the installation's command file when
 * the shell call fails.
 */
#include "HelpPage.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "LoadResText.h"
#include "ProgramStart.h"

const char kHelpPageAddress[] = "https://kalvion.example.org/framework/help.html";

void OpenHelpPage() {
  HINSTANCE result = ShellExecuteA(nullptr, nullptr, kHelpPageAddress, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32.
  if (reinterpret_cast<INT_PTR>(result) > 32) return;
  // The installation's command file, beside the programs.
  std::string failure;
  if (!RunCommandFile("WWW.cmd", &failure)) ShowInfoText(failure.c_str());
}
