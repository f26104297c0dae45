#include "WrittenDeckCheck.h"

#include <vector>

#include "Deck.h"
#include "DeckReader.h"
#include "DeckSource.h"
#include "EngineDeckReader.h"
#include "FuzzScratch.h"
#include "TextFile.h"

namespace fuzz {

bool DeckReadsBack(const std::string& deckBytes, std::string* why) {
  std::string reasons;

  const std::vector<std::string> lines = textfile::SplitLines(textfile::FromWindowsText(deckBytes));
  deck::Deck parsed;
  deck::DeckReadResult result = deck::ReadDeck(lines, deck::DeckReaderLimits{}, &parsed);
  if (result.status != deck::DeckReadResult::Ok) {
    reasons += result.status == deck::DeckReadResult::ScanError ? "deck library: scan error" : "deck library: end of file";
    for (const std::string& message : result.messages) reasons += "\n  " + message;
    reasons += "\n";
  }

  // The engine reads its deck from a file, as it does in a run.
  const FuzzScratch& scratch = FuzzScratch::Get();
  scratch.Write("WRITTEN.DAT", deckBytes);
  kalv::EngineDeckReader engine;
  kalv::DeckSource& source = engine;
  kalv::Deck engineDeck;
  kalv::DeckError error;
  kalv::DeckSource::Result read = source.Read(scratch.PathOf("WRITTEN.DAT"), engineDeck, error);
  scratch.Remove("WRITTEN.DAT");
  if (read != kalv::DeckSource::Result::Read) {
    reasons += "engine: " + std::string(read == kalv::DeckSource::Result::NotFound ? "not found" : "error");
    if (error.line > 0) reasons += " in line " + std::to_string(error.line);
    if (!error.message.empty()) reasons += ": " + error.message;
    reasons += "\n";
  }

  if (why) *why = reasons;
  return reasons.empty();
}

}  // namespace fuzz
