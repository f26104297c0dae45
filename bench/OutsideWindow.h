// Timing another process's windows from outside, as a user meets them:
// finding them, having them painted, and how long a repaint or a click
// takes to be answered. Every figure comes from what any process can ask
// of a window (its update region, a sent message's reply), so the program
// under test and its baseline are measured the same way.
#pragma once
#include <windows.h>

#include <string>

#include "TopWindows.h"

namespace outside {

// Milliseconds of a steady clock.
double Now();

// The caption (read without a message, so a busy program holds no one up).
std::string Text(HWND window);
using topwindows::ClassOf;

// A visible top-level window of the process with the class and caption
// (null: any), polled every millisecond for up to timeoutMs; null then.
HWND WaitForTop(DWORD processId, const char* className, const char* caption, int timeoutMs);
// The process's visible top-level windows as "class 'caption'", for reports.
std::string Describe(DWORD processId);
// The first visible child of the class, or null.
HWND FindChild(HWND parent, const char* className);
bool WaitGone(HWND window, int timeoutMs);

// Asks for a paint of the window and its children and returns when the
// window's own thread has painted them: the update region is set, and
// UpdateWindow sends the paint and waits for its reply. A window in a
// thread that pumps only now and then answers at its next pump.
bool PaintNow(HWND window, int timeoutMs);

// One repaint timed from outside: the whole area invalidated, UpdateWindow
// called (from a helper thread, which it blocks until the paint is done)
// and the update region watched meanwhile. answered: until the window's
// thread took the paint (its BeginPaint emptied the region); drawing: from
// then until the paint was done; total: the two.
struct Repaint {
  bool ok = false;
  double answered = 0, drawing = 0, total = 0;
};
Repaint TimeRepaint(HWND window, int timeoutMs);

// A left click posted at the point (client coordinates) of a window that
// opens its popup menu on it: the time until the menu shows. The menu is
// closed with Escape afterwards. Negative when no menu came.
double TimeClickToMenu(DWORD processId, HWND window, int x, int y, int timeoutMs);

using topwindows::Click;
using topwindows::PostKey;

}  // namespace outside
