// A growing text of CR LF-terminated lines in a moveable local block, filled
// by the output tables and handed to a console window by its handle.
#pragma once
#include <windows.h>

#include <cstdint>

#include "GuiObject.h"

class MemoryBuffer : public GuiObject {
public:
  // The block starts at the size, which is also the growth step.
  explicit MemoryBuffer(int32_t size);
  ~MemoryBuffer() override;  // Free
  MemoryBuffer(const MemoryBuffer&) = delete;
  MemoryBuffer& operator=(const MemoryBuffer&) = delete;

  // Appends the text and CR LF. The block grows by whole steps first when
  // it is filled past its high-water mark (19/20) or the line would not fit;
  // when it cannot grow, the line is dropped and the buffer stays as it was.
  void AppendLine(const char* text);
  HLOCAL GetHandle() const { return handle; }
  int32_t GetLength() const { return used; }
  int32_t GetCapacity() const { return capacity; }
  int32_t GetHighWater() const { return highWater; }
  // Unlocks and frees the block; a second call does nothing.
  void Free();
  BOOL Reallocate();  // to the current capacity
  void Reset();       // the empty text

private:
  bool Grow(int32_t needed);

  HLOCAL handle = nullptr;
  int32_t used = 0;
  int32_t capacity = 0;
  int32_t step = 0;
  int32_t highWater = 0;
  char* write = nullptr;  // valid only while AppendLine holds the block
};
