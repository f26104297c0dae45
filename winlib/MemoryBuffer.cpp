/*
 * Keeps a text of lines in a moveable local block that stays unlocked between calls: AppendLine
 * locks it only while copying, growing it first through Grow, which resizes by whole or half steps
 * and refreshes the high-water mark. Free, Reset and Reallocate act on the same handle, used
 * length and capacity, and used never counts the final NUL.
 */
#include "MemoryBuffer.h"

#include <cstring>

namespace {
// Nineteen twentieths, rounded down by whole twentieths: 1000 gives 950, 39 gives 19.
int32_t HighWater(int32_t capacity) { return capacity / 20 * 19; }
}  // namespace

MemoryBuffer::MemoryBuffer(int32_t size) : GuiObject(KindMemory) {
  if (size < 1) size = 1;  // a zero step could never grow
  step = size;
  handle = LocalAlloc(LMEM_MOVEABLE, static_cast<SIZE_T>(size));
  if (!handle) return;
  capacity = size;
  highWater = HighWater(capacity);
  // Kept unlocked between calls, so growing can always move the block.
  char* p = static_cast<char*>(LocalLock(handle));
  if (p) p[0] = '\0';
  LocalUnlock(handle);
}

MemoryBuffer::~MemoryBuffer() { Free(); }

bool MemoryBuffer::Grow(int32_t needed) {
  // Whole steps first, then half steps, each enough for the text.
  const int32_t units[] = {step, step / 2};
  // Needed 2500 with capacity and step 1000: size starts at 2000, gains (500 + 999) / 1000 * 1000
  // = 1000 and becomes 3000; if that fails, the half step tries 1500 + 1000 = 2500.
  for (int32_t unit : units) {
    if (unit < 1) continue;
    int32_t size = capacity + unit;
    if (size < needed) size += (needed - size + unit - 1) / unit * unit;
    HLOCAL grown = LocalReAlloc(handle, static_cast<SIZE_T>(size), LMEM_MOVEABLE);
    if (grown) {
      handle = grown;
      capacity = size;
      highWater = HighWater(capacity);
      return true;
    }
  }
  return false;
}

void MemoryBuffer::AppendLine(const char* text) {
  if (!handle) return;
  if (!text) text = "";
  const size_t length = std::strlen(text);
  // Refuses lengths that could overflow the int32 sum of used, length and three.
  if (length > static_cast<size_t>(INT32_MAX / 2)) return;
  const int32_t needed = used + static_cast<int32_t>(length) + 3;  // CR LF NUL
  // Growing when past the high-water mark, even if the line fits, keeps room ahead; a failed Grow
  // leaves used and the text untouched.
  if ((used > highWater || needed > capacity) && !Grow(needed)) return;
  write = static_cast<char*>(LocalLock(handle));
  if (!write) return;
  char* end = write + used;
  std::memcpy(end, text, length);
  end[length] = '\r';
  end[length + 1] = '\n';
  end[length + 2] = '\0';
  // The NUL is written but not counted, so the next line overwrites it.
  used += static_cast<int32_t>(length) + 2;
  LocalUnlock(handle);
  write = nullptr;
}

void MemoryBuffer::Free() {
  if (!handle) return;
  // Drops every outstanding lock so LocalFree is given an unlocked block.
  while (LocalFlags(handle) & LMEM_LOCKCOUNT) {
    if (!LocalUnlock(handle)) break;
  }
  LocalFree(handle);
  handle = nullptr;
  write = nullptr;
  used = capacity = highWater = 0;
}

BOOL MemoryBuffer::Reallocate() {
  if (!handle) return FALSE;
  HLOCAL again = LocalReAlloc(handle, static_cast<SIZE_T>(capacity), LMEM_MOVEABLE);
  if (!again) return FALSE;
  handle = again;
  return TRUE;
}

void MemoryBuffer::Reset() {
  used = 0;
  if (!handle) return;
  char* p = static_cast<char*>(LocalLock(handle));
  if (p) p[0] = '\0';
  LocalUnlock(handle);
}
