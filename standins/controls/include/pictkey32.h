// PICTKEY32: paints owner-drawn dialog buttons. Imported by name.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Paints the whole item rectangle of an owner-drawn button in the state the
// record gives (normal, pushed, focused, disabled), with its caption; the
// brush (the dialog's background pattern) fills the margin around the face.
LONG WINAPI DrawBitmap(HBRUSH background, const DRAWITEMSTRUCT* item);

#ifdef __cplusplus
}
#endif
