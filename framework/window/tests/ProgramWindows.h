// Driving another process's windows (the real program under test): finding
// them by process, class and caption, reading texts through WM_GETTEXT,
// clicking, and waiting while this thread keeps pumping. (Dialogs of the
// test's own thread are driven with guitest::GuiDriver.)
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "TopWindows.h"

namespace gui {

// Texts through WM_GETTEXT (marshalled, so it also reads another
// process's controls); empty for a null window.
std::string Text(HWND window);
std::string ItemText(HWND dialog, int id);
using topwindows::ClassOf;

// A visible top-level window of the process (0: any process) with the
// class and caption (null: any caption).
HWND FindTop(DWORD processId, const char* className, const char* caption);
// Polls FindTop for up to timeoutMs, pumping this thread's messages.
HWND WaitForTop(DWORD processId, const char* className, const char* caption, int timeoutMs = 10000);
// Waits until the window is gone.
bool WaitGone(HWND window, int timeoutMs = 10000);

// The texts of every child window, in Z order.
std::vector<std::string> ChildTexts(HWND parent);

using topwindows::Click;         // WM_COMMAND of a button of the dialog
void Pump(int milliseconds);      // this thread's messages for a while

}  // namespace gui
