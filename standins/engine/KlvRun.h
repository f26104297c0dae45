// The engine library's entry as the framework calls it: a pointer to the
// 16-bit run mode (0 graphic, 1 standard) and the scratch directory, ending
// in a backslash; returns 0 done, 1 error in the deck, 2 FOR001.DAT not
// found. Exported undecorated from KALV32.dll.
#pragma once
#include <stdint.h>

#ifdef _WIN32
#define KLV_CALL __stdcall
#else
#define KLV_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

int16_t KLV_CALL KLVRUN(int16_t* mode, const char* scratchDirectory);

#ifdef __cplusplus
}
#endif
