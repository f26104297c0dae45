// A whole run of the engine stand-in on a fuzzed FOR001.DAT (the engine runs
// inside the framework's process, so nothing in a deck may crash or hang it):
// the first byte picks the run mode, the rest is the deck.
#include <cstddef>
#include <cstdint>

#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  const kalv::RunMode modes[] = {kalv::RunMode::Graphic, kalv::RunMode::Standard, kalv::RunMode::StandardAfterError};
  const kalv::RunMode mode = modes[data[0] % 3];
  scratch.Write("FOR001.DAT", data + 1, size - 1);
  kalv::EngineDeckReader reader;
  kalv::EngineRun run(reader);
  run.Run(mode, scratch.Dir());
  return 0;
}
