// The free-format deck reader: title, indicator, the basic sequence with its
// comments, and the lines after the first SENTINEL. A card may run over
// several lines and a line may hold several cards. Cards are checked against
// the element type table: short cards of a Kalvion deck are padded with
// zeros, surplus fields are cut, units cards get their factors, and an
// illegal card stops the storing of cards ("flushing"); the source from that
// card on is kept verbatim so that nothing read is lost on writing.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "CardScanner.h"
#include "Deck.h"

namespace deck {

struct DeckReaderLimits {
  // A card is stored only while the element count stays below maxElements
  // and the next free value index (from 1) plus its fields stays below
  // maxValues; 0 means no limit.
  size_t maxElements = 0;
  size_t maxValues = 0;
};

struct DeckReadResult {
  enum Status { Ok, EndOfFile, ScanError } status = Ok;
  // Console lines in the order they arose; an empty line is one blank.
  // After a scan error the last three are the error's heading, the line and
  // the caret under the offending character.
  std::vector<std::string> messages;
  ScanStop stop;  // where scanning stopped, for EndOfFile and ScanError
};

// Reads a whole deck from its lines (Windows text already turned into lines).
DeckReadResult ReadDeck(const std::vector<std::string>& lines, const DeckReaderLimits& limits,
                        Deck* deck);

// The sequences after the basic one: each with an optional title, its
// indicator (-1 active, -9 deactivated) and its cards as scanned (no
// padding or field checks: update cards hold a type field and a label).
struct FitSequence {
  bool hasTitle = false;
  std::string title;
  int32_t indicator = 0;
  std::vector<Card> cards;
  std::vector<std::vector<std::string>> comments;  // per card, those after it
};

struct FitSequenceReadResult {
  enum Status { Ok, EndOfFile, ScanError } status = Ok;
  std::vector<std::string> messages;
  ScanStop stop;
};

// Reads the fit sequences from the lines after the first SENTINEL (a deck's
// trailingLines), up to the closing SENTINEL.
FitSequenceReadResult ReadFitSequences(const std::vector<std::string>& trailingLines,
                                       std::vector<FitSequence>* sequences);

}  // namespace deck
