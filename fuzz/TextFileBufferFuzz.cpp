// The framework's text-file buffer on a fuzzed file, in both last-line
// modes: counting, walking and copying lines.
#include <cstddef>
#include <cstdint>

#include "FuzzScratch.h"
#include "TextFileBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("TEXT.DAT", data, size);
  for (auto mode : {TextFileBuffer::LastLine::Dropped, TextFileBuffer::LastLine::Delivered}) {
    TextFileBuffer buffer(scratch.PathOf("TEXT.DAT"), mode);
    int32_t count = buffer.CountLines();
    char line[TextFileBuffer::kLineBuffer];
    int32_t walked = 0;
    while (buffer.NextLine(line) && walked <= count + 1) ++walked;
    size_t cursor = 0;
    for (int32_t i = 0; i <= count + 1 && buffer.CopyLine(cursor, line); ++i) {
    }
    buffer.GetLength();
  }
  return 0;
}
