// The bytes a piece of code holds on the heap at its peak. The benchmark
// program replaces the global operator new and delete, so every allocation
// of the standard library's containers and strings is counted with the
// size the program asked for (not the allocator's rounding or headers;
// C's malloc, as in stdio buffers, is not counted).
#pragma once
#include <cstddef>

namespace heapcounter {

// Bytes allocated and not yet freed.
size_t Live();
// Starts a measurement: the peak becomes what is live now.
void StartPeak();
// The largest live total since StartPeak.
size_t Peak();

}  // namespace heapcounter
