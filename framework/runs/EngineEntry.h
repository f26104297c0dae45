// The engine library's entry as the in-process runs call it. Tests put a
// recording stand-in in its place; the program always calls KLVRUN.
#pragma once
#include <cstdint>

#include "KlvRun.h"

using EngineEntry = int16_t(KLV_CALL*)(int16_t* mode, const char* scratchDirectory);

// Returns the entry that was in use; null puts KLVRUN back.
EngineEntry SetEngineEntry(EngineEntry entry);
