// The plain message pump of the framework's waits: no accelerator table, no
// modeless dialog, so nested commands come from the menu and the toolbar.
#pragma once
#include <cstdint>

// Dispatches every pending message of the thread. A quit message is put
// back and ends the pumping, so the program ends once the outer command
// has returned to the message loop.
void PumpMessages();

// Sleep, then pump.
void SleepPumping(int32_t milliseconds);

// True once a quit message has been seen by PumpMessages: a waiting command
// may stop early.
bool QuitRequested();

// Forgets a quit that was seen (for tests that go on after one).
void ForgetQuitRequest();
