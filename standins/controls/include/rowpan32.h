// ROWPAN32: keeps a list box's horizontal extent at its widest line, so
// lines wider than the box can be scrolled to sideways. Imported by ordinal.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

LONG WINAPI RowPanAttach(HWND listBox);                   // ordinal 2
LONG WINAPI RowPanAddLine(HWND listBox, const char* line);  // ordinal 3, before LB_ADDSTRING
LONG WINAPI RowPanDetach(HWND listBox);                   // ordinal 5

#ifdef __cplusplus
}
#endif
