// The framework's program-wide texts and flags, one each, in the fixed
// widths the start-up fills (NUL-terminated).
#pragma once
#include <cstddef>
#include <cstdint>

extern char CommandLineText[80];     // the command line as Run received it, or the defaults
extern char ScratchDirectory[80];    // upper-cased, ends in a backslash
extern char DevicePort[80];          // serial port, or DAC server host$port
extern char ScreenColourFlag[12];    // "C": colour on the screen
extern char PrinterColourFlag[12];   // "C": colour on paper
extern int32_t EngineErrorFlag;      // the console engine left its error marker
extern int32_t ListingFromTop;       // the listing opens at its top (1) or end (0)

// Copies text into a field of the given size; false (and the field empty)
// when it does not fit, so a value is never silently cut.
bool CopyToField(char* field, size_t size, const char* text);
