/*
 * Pure arithmetic for dialogs, with no Windows calls and no shared state: scroll and knob
 * stepping, range packing, filter lists, extensions and centring, each function returning its
 * answer directly.
 */
#include "DialogRules.h"

#include <algorithm>

namespace dialogrules {

int32_t ScrollPosition(int32_t code, int32_t position, int32_t minimum, int32_t maximum,
                       int32_t lineStep, int32_t pageStep, int32_t thumb) {
  switch (code) {
    // Each step is capped by the distance left to the end: position 5, minimum 0, line step 10
    // gives 5 - min(10, 5) = 0.
    case kLineUp: return position - std::min(lineStep, position - minimum);
    case kLineDown: return position + std::min(lineStep, maximum - position);
    case kPageUp: return position - std::min(pageStep, position - minimum);
    case kPageDown: return position + std::min(pageStep, maximum - position);
    case kThumbPosition:
    case kThumbTrack: return thumb;
    case kTop: return minimum;
    case kBottom: return maximum;
    default: return position;
  }
}

int32_t KnobPosition(int32_t code, int32_t position, int32_t minimum, int32_t maximum,
                     int32_t lineStep, int32_t pageStep, int32_t thumb) {
  switch (code) {
    case 0: return position + std::min(lineStep, maximum - position);
    case 1: return position - std::min(lineStep, position - minimum);
    case 2: return position + std::min(pageStep, maximum - position);
    case 3: return position - std::min(pageStep, position - minimum);
    case 4:
    // Only the low 16 bits of thumb count, read as signed, so 0xFFFF gives -1.
    case 5: return static_cast<int16_t>(static_cast<uint16_t>(thumb));
    case 6: return minimum;
    case 7: return maximum;
    default: return position;
  }
}

void UnpackRange(uint32_t packed, int32_t& minimum, int32_t& maximum) {
  // Packed 0x0064FF9C gives minimum -100 (low word 0xFF9C) and maximum 100 (high word 0x0064);
  // PackRange(-100, 100) rebuilds the same value.
  minimum = static_cast<int16_t>(static_cast<uint16_t>(packed & 0xFFFFu));
  maximum = static_cast<int16_t>(static_cast<uint16_t>(packed >> 16));
}

uint32_t PackRange(int32_t low, int32_t high) {
  return (static_cast<uint32_t>(low) & 0xFFFFu) | (static_cast<uint32_t>(high) << 16);
}

std::string FilterList(const char* filter) {
  std::string list;
  if (!filter || !*filter) return list;
  // Each '|' becomes a NUL: "Text|*.txt" becomes "Text\0*.txt", and the pushes below end it as
  // "Text\0*.txt\0\0".
  for (const char* p = filter; *p; ++p) list.push_back(*p == '|' ? '\0' : *p);
  // back() has an element because the filter was non-empty; a trailing '|' has already left this
  // NUL.
  if (list.back() != '\0') list.push_back('\0');  // the last pattern's own end
  list.push_back('\0');                            // the end of the list
  return list;
}

std::string DefaultExtension(const char* pattern) {
  if (!pattern) return std::string();
  std::string ext = pattern;
  size_t dot = ext.find_last_of('.');
  if (dot != std::string::npos) ext = ext.substr(dot + 1);
  // With no dot the whole pattern is kept; "*.*" leaves "*", whose wildcard means no extension.
  if (ext.find_first_of("*?") != std::string::npos) return std::string();  // "*.*" has none
  return ext;
}

Position CenterPosition(int32_t refLeft, int32_t refTop, int32_t refWidth, int32_t refHeight,
                        int32_t width, int32_t height) {
  Position p;
  // Left 100, reference width 800, window width 300 gives x = 100 + 250 = 350; a wider window goes
  // negative and is clamped to 0 below.
  p.x = refLeft + (refWidth - width) / 2;
  p.y = refTop + (refHeight - height) / 2;
  if (p.x < 1) p.x = 0;
  if (p.y < 1) p.y = 0;
  return p;
}

}  // namespace dialogrules
