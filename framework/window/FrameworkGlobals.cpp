/*
 * Holds the program-wide fields and flags, and fills a field only with a text that fits whole.
 */
#include "FrameworkGlobals.h"

#include <cstring>

char CommandLineText[80];
char ScratchDirectory[80];
char DevicePort[80];
char ScreenColourFlag[12];
char PrinterColourFlag[12];
int32_t EngineErrorFlag = 0;
int32_t ListingFromTop = 1;

bool CopyToField(char* field, size_t size, const char* text) {
  if (size == 0) return false;
  size_t n = text ? std::strlen(text) : 0;
  // There must be room for the terminator too: 79 characters fit an 80-byte field, 80 do not.
  if (n >= size) {
    field[0] = '\0';
    return false;
  }
  std::memcpy(field, text ? text : "", n);
  field[n] = '\0';
  return true;
}
