// Windows text: reading a file gives the same text as converting its bytes,
// and lines written and read again come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  scratch.Write("input.txt", bytes);
  std::string text;
  if (!textfile::ReadText(scratch.PathOf("input.txt"), text)) std::abort();
  if (text != textfile::FromWindowsText(bytes)) std::abort();
  std::vector<std::string> lines;
  if (!textfile::ReadLines(scratch.PathOf("input.txt"), lines)) std::abort();
  if (lines != textfile::SplitLines(text)) std::abort();

  // Lines without line-end bytes or 0x1A survive a write and a read.
  std::vector<std::string> clean;
  for (const auto& line : lines) {
    if (line.find_first_of(std::string("\r\n\x1a", 3)) == std::string::npos) clean.push_back(line);
  }
  std::string error;
  if (!textfile::WriteLines(scratch.PathOf("output.txt"), clean, &error)) std::abort();
  std::vector<std::string> back;
  if (!textfile::ReadLines(scratch.PathOf("output.txt"), back) || back != clean) std::abort();
  return 0;
}
