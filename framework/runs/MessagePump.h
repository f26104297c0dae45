// The plain message pump of the framework's waits: no accelerator table, no
// modeless dialog, so nested commands come from the menu and the toolbar.
#pragma once
#include <windows.h>

#include <cstdint>

// Dispatches every pending message of the thread. A quit message is put
// back and ends the pumping, so the program ends once the outer command
// has returned to the message loop.
void PumpMessages();

// Waits the whole time and pumps. A message that arrives meanwhile is
// served at once, not at the end of the time. Once a quit has been seen the
// pause ends at once.
void SleepPumping(int32_t milliseconds);

// What ended a WaitPumping.
enum class WaitEnd { Messages, Object, Time };

// Waits until a message arrives, the object (when given) is signalled or
// the time has passed, whichever comes first; then pumps. A waiting loop
// checks its condition after each call and so answers at once.
WaitEnd WaitPumping(int32_t milliseconds, HANDLE object = nullptr);

// Milliseconds left of a wait of total milliseconds that began at start
// (a GetTickCount value); 0 once it has passed.
int32_t TimeLeft(DWORD start, int32_t total);

// True once a quit message has been seen by PumpMessages: a waiting command
// may stop early.
bool QuitRequested();

// Forgets a quit that was seen (for tests that go on after one).
void ForgetQuitRequest();
