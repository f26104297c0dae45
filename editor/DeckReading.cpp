#include "DeckReading.h"

#include "DeckReader.h"
#include "InputFileLines.h"

namespace {

// SEQED32's table, in its own limits.
constexpr size_t kSeqedLines = 1000;
constexpr size_t kSeqedSections = 20;
constexpr size_t kSeqedSentinelColumns = 10;

bool Holds(const std::vector<std::string>& messages, const char* text) {
  for (const std::string& message : messages)
    if (message.find(text) != std::string::npos) return true;
  return false;
}

// "KEYED32 stops at 'e-3' in column 8": the word where its scanning stopped.
std::string StopsAt(const deck::ScanStop& stop) {
  std::string word;
  if (stop.column >= 1 && stop.column <= stop.lineText.size()) {
    word = stop.lineText.substr(stop.column - 1);
    word = word.substr(0, word.find(' '));
  }
  return "KEYED32 stops at " + (word.empty() ? std::string() : "'" + word + "' in ") + "column " +
         std::to_string(stop.column);
}

DeckReading Fails(DeckReading reading, const std::string& problem, int32_t line) {
  reading.reads = false;
  reading.problem = problem;
  reading.problemLine = line;
  return reading;
}

}  // namespace

bool MayPrecedeBeamCard(int32_t typeCode) {
  switch (typeCode) {
    case 8: case 9: case 13: case 15: case 16: case 17: case 50: return true;
    default: return false;
  }
}

DeckReading ReadDeckLines(const std::vector<std::string>& lines) {
  DeckReading reading;
  deck::Deck deck;
  const deck::DeckReadResult read = deck::ReadDeck(lines, deck::DeckReaderLimits(), &deck);
  if (read.status == deck::DeckReadResult::ScanError)
    return Fails(reading, StopsAt(read.stop),
                 static_cast<int32_t>(read.stop.line));
  if (read.status == deck::DeckReadResult::EndOfFile)
    return Fails(reading, "KEYED32 finds no SENTINEL closing the beam line", -1);
  if (deck.flushed)
    return Fails(reading, "KEYED32 takes no card from here on",
                 static_cast<int32_t>(lines.size() - deck.flushedTail.size()));
  // What the reader cut or dropped on the way is read differently by the
  // other programs.
  if (Holds(read.messages, "IS TOO LONG")) return Fails(reading, "a card holds more values than its type takes", -1);
  if (Holds(read.messages, "LABEL TRUNCATED")) return Fails(reading, "a label is longer than 4 characters", -1);
  if (Holds(read.messages, "WAS OVERWRITTEN")) return Fails(reading, "a card holds two labels", -1);
  std::vector<deck::FitSequence> sequences;
  const deck::FitSequenceReadResult fits = deck::ReadFitSequences(deck.trailingLines, &sequences);
  const int32_t trailing = static_cast<int32_t>(lines.size() - deck.trailingLines.size());
  if (fits.status == deck::FitSequenceReadResult::ScanError)
    return Fails(reading, StopsAt(fits.stop) + " of a fit sequence",
                 trailing + static_cast<int32_t>(fits.stop.line));
  if (fits.status == deck::FitSequenceReadResult::EndOfFile)
    return Fails(reading, "KEYED32 finds no SENTINEL closing the deck", -1);

  for (size_t i = 0; i < lines.size(); ++i) {
    if (!InputFileLines::IsSentinelLine(lines[i])) continue;
    const size_t first = lines[i].find_first_not_of(' ');
    if (first >= kSeqedSentinelColumns || lines[i][first] != 'S')
      return Fails(reading, "SEQED32 sees a SENTINEL only in the first 10 columns", static_cast<int32_t>(i));
  }
  if (sequences.size() + 2 > kSeqedSections)
    return Fails(reading, "SEQED32 holds at most 18 fit sequences", -1);
  if (lines.size() > kSeqedLines) return Fails(reading, "SEQED32 holds at most 1000 lines", -1);
  reading.reads = true;

  if (deck.rayCount == 0) {
    for (const deck::Element& element : deck.elements) {
      const deck::Card& card = element.card;
      if (card.Negative()) continue;  // switched off: the engine passes over it
      if (card.TypeCode() == 1) break;
      if (MayPrecedeBeamCard(card.TypeCode())) continue;
      reading.beamFirst = false;
      reading.beamProblemLine = static_cast<int32_t>(card.line);
      break;
    }
  }
  return reading;
}
