// Finding another process's top-level windows from outside (the program
// under test, or under measurement), and the messages that drive them as a
// user's keys and clicks would. Win32: target kvdesk_topwindows.
#pragma once
#include <windows.h>

#include <string>

namespace topwindows {

std::string ClassOf(HWND window);

// What a top-level window must be besides visible: of the process (0: any),
// of the class and with the caption (null: any), not except, and with
// unowned set, no owned popup either.
struct Wanted {
  DWORD processId = 0;
  const char* className = nullptr;
  const char* caption = nullptr;
  HWND except = nullptr;
  bool unowned = false;
};

// The first such window in Z order, or null. Captions are read with
// readCaption (callers differ in whether they may send a message); it may be
// null where no caption is asked for.
HWND Find(const Wanted& wanted, std::string (*readCaption)(HWND) = nullptr);

// A key posted to the window (down and up), as the message loop gets it.
void PostKey(HWND window, WORD key);
// WM_COMMAND of a dialog's button.
void Click(HWND dialog, int id);

}  // namespace topwindows
