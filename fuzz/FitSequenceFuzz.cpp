// The fit sequences after the basic one, as read from a fuzzed deck.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DeckReader.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = textfile::SplitLines(textfile::FromWindowsText(bytes));
  deck::Deck deck;
  deck::ReadDeck(lines, deck::DeckReaderLimits(), &deck);
  std::vector<deck::FitSequence> sequences;
  deck::ReadFitSequences(deck.trailingLines, &sequences);
  // The same lines taken as the part after the basic sequence directly.
  sequences.clear();
  deck::ReadFitSequences(lines, &sequences);
  return 0;
}
