// ostrel32's body of the program entry: the hidden frame, whose constructor
// runs the main dialog, then the loop until its quit message.
#include <cstring>

#include "Application.h"
#include "EditorFrameWindow.h"

int32_t Application::Run() {
  std::strncpy(EditorCommandLine, commandLine, sizeof EditorCommandLine - 1);
  EditorCommandLine[sizeof EditorCommandLine - 1] = '\0';
  const bool wide = GetSystemMetrics(SM_CXSCREEN) > 800;
  auto* frame = new EditorFrameWindow(EditorCommandLine, 0, 0, wide ? 410 : 328, wide ? 357 : 286);
  SetMainWindow(frame);
  return MessageLoop();
}
