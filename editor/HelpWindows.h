// Placing the help window of an element dialog beside it, and closing it.
#pragma once
#include <windows.h>

#include <cstdint>

// Whether the window's horizontal centre lies right of half the screen width.
bool IsOnRightHalf(HWND window);
// Where a help window of the given width goes beside the dialog.
void PlaceBesideDialog(HWND dialog, int32_t* x, int32_t* y, int32_t width, int32_t* height);
// Closes the help window of code 13, 15 or 16; nothing for other codes.
void CloseHelpWindow(int32_t typeCode);
