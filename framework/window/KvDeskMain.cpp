// KVDESK32's body of the program entry: the main window and the loop.
#include "Application.h"
#include "FrameworkWindow.h"
#include "LoadResText.h"
#include "res/FrameworkIds.h"

int32_t Application::Run() {
  SetStartupCommandLine(commandLine);
  auto* window = new FrameworkWindow(showCommand, LoadResText(IDS_PROGRAM_TITLE, 0), 30, 30, 455, 350);
  SetMainWindow(window);
  if (window->StartupRefused()) return 1;
  return MessageLoop();
}
