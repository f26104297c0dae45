// FLIPL32 on a fuzzed FOR001.DAT: it reads the deck, is told yes, reverses
// the beam line and writes it; the written deck is reversed once more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "InversionMain.h"
#include "ScriptedConsole.h"
#include "TextFile.h"

namespace {
void RunOnce(const std::string& path) {
  fuzz::ScriptedConsole console([](const std::string&) { return std::string("Y"); }, 4);
  flipl::InversionMain(path, console.in(), console.out(),
                       [](const std::string& p, const std::vector<std::string>& lines, std::string* error) {
                         return textfile::WriteLines(p, lines, error);
                       });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("FOR001.DAT", data, size);
  RunOnce(scratch.PathOf("FOR001.DAT"));
  RunOnce(scratch.PathOf("FOR001.DAT"));
  return 0;
}
