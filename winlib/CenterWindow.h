// Places a window over the centre of another, never at a negative position.
#pragma once
#include <windows.h>

// A null or vanished reference window centres over the screen.
BOOL CenterWindow(HWND reference, HWND window);
