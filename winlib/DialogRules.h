// The arithmetic of dialogs, free of Windows: scroll bar and knob stepping,
// the file dialogs' filter list, and where a centred window goes.
#pragma once
#include <cstdint>
#include <string>

namespace dialogrules {

// Scroll codes as Windows numbers them (SB_LINEUP .. SB_BOTTOM).
enum ScrollCode : int32_t {
  kLineUp = 0,
  kLineDown = 1,
  kPageUp = 2,
  kPageDown = 3,
  kThumbPosition = 4,
  kThumbTrack = 5,
  kTop = 6,
  kBottom = 7,
};

// New position of a scroll bar: codes 0 and 2 move towards the minimum,
// 1 and 3 towards the maximum, never past either end.
int32_t ScrollPosition(int32_t code, int32_t position, int32_t minimum, int32_t maximum,
                       int32_t lineStep, int32_t pageStep, int32_t thumb);

// New position of a knob: codes 0 and 2 increase it, 1 and 3 decrease it;
// the thumb argument is a signed 16-bit value.
int32_t KnobPosition(int32_t code, int32_t position, int32_t minimum, int32_t maximum,
                     int32_t lineStep, int32_t pageStep, int32_t thumb);

// The knob's range reply: low word the minimum, high word the maximum, each
// a signed 16-bit value.
void UnpackRange(uint32_t packed, int32_t& minimum, int32_t& maximum);
// The range argument of meters and knobs: low 16 bits of low, high above.
uint32_t PackRange(int32_t low, int32_t high);

// "desc|pattern|desc|pattern|" to the NUL-separated pair list of the common
// file dialogs, always ending in two NULs (with or without the final '|').
// An empty filter gives an empty string (no filter).
std::string FilterList(const char* filter);

// "*.lis" or ".lis" or "lis" -> "lis": the form the save dialog appends.
std::string DefaultExtension(const char* pattern);

struct Position {
  int32_t x, y;
};
// Top-left corner that puts a window of the given size over the centre of
// the reference rectangle; a coordinate below 1 becomes 0.
Position CenterPosition(int32_t refLeft, int32_t refTop, int32_t refWidth, int32_t refHeight,
                        int32_t width, int32_t height);

}  // namespace dialogrules
