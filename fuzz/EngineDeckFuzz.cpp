// The engine stand-in's own deck reader on a fuzzed FOR001.DAT, through the
// file path the engine uses.
#include <cstddef>
#include <cstdint>

#include "EngineDeckReader.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("FOR001.DAT", data, size);
  kalv::EngineDeckReader reader;
  kalv::Deck deck;
  kalv::DeckError error;
  reader.Read(scratch.PathOf("FOR001.DAT"), deck, error);
  return 0;
}
