// HUEPAD32: the "colorbutton" control class. Imported by ordinal.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Ordinal 5: registers the global class "colorbutton". Called once per
// program with a window handle (or null) and three zeros; the result means
// nothing to the caller.
LONG WINAPI HuePadRegister(HWND owner, LONG reserved1, LONG reserved2, LONG reserved3);

#ifdef __cplusplus
}
#endif

// Messages a colour button takes.
#define CB_SETCOLOR_MSG (WM_USER + 3)        // wParam 1: lParam is the colour; wParam 0: clear
#define CB_SETBRUSH_FACE (WM_USER + 1)       // wParam: brush of the face (0: own)
#define CB_SETBRUSH_PUSHED (WM_USER + 2)     // wParam: brush of the pushed face (0: own)
#define CB_SETBRUSH_DISABLED (WM_USER + 6)   // wParam: brush of the greyed face (0: own)
