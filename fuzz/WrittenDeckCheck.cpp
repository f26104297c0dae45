#include "WrittenDeckCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DeckReader.h"
#include "DeckSource.h"
#include "EngineDeckReader.h"
#include "FuzzScratch.h"
#include "TextFile.h"

namespace fuzz {

namespace {
void Say(std::string* why, const std::string& text) {
  if (why) *why = text;
}

// What a reader made of a deck: the indicator, the basic sequence's type
// codes in order and the number of fit sequences.
struct Shape {
  int32_t indicator = 0;
  std::vector<int32_t> codes;
  size_t fits = 0;
  bool operator==(const Shape& other) const {
    return indicator == other.indicator && codes == other.codes && fits == other.fits;
  }
};

// What the deck library read; false (with the reason) when it did not read.
bool LibraryShape(const std::string& deckBytes, Shape* shape, std::string* why) {
  std::vector<std::string> lines = textfile::SplitLines(textfile::FromWindowsText(deckBytes));
  deck::Deck deck;
  deck::DeckReadResult result = deck::ReadDeck(lines, deck::DeckReaderLimits(), &deck);
  if (result.status != deck::DeckReadResult::Ok) {
    std::string where = result.status == deck::DeckReadResult::EndOfFile
                            ? "end of file before the SENTINEL"
                            : "scan error in line " + std::to_string(result.stop.line + 1) + " column " +
                                  std::to_string(result.stop.column);
    Say(why, "deck library: " + where);
    return false;
  }
  if (deck.flushed) {
    Say(why, "deck library: cards flushed from line " +
                 std::to_string(lines.size() - deck.flushedTail.size() + 1));
    return false;
  }
  std::vector<deck::FitSequence> sequences;
  deck::FitSequenceReadResult read = deck::ReadFitSequences(deck.trailingLines, &sequences);
  if (read.status != deck::FitSequenceReadResult::Ok) {
    size_t first = lines.size() - deck.trailingLines.size();
    Say(why, std::string("deck library, fit sequences: ") +
                 (read.status == deck::FitSequenceReadResult::EndOfFile
                      ? "end of file before the closing SENTINEL"
                      : "scan error in line " + std::to_string(first + read.stop.line + 1) + " column " +
                            std::to_string(read.stop.column)));
    return false;
  }
  shape->indicator = deck.rayCount;
  for (const deck::Element& element : deck.elements) shape->codes.push_back(element.card.TypeCode());
  shape->fits = sequences.size();
  return true;
}

// The same of the engine stand-in's reading, through the file as a run reads FOR001.DAT.
bool EngineShape(const std::string& deckBytes, Shape* shape, std::string* why) {
  FuzzScratch& scratch = FuzzScratch::Get();
  scratch.Write("READBACK.DAT", deckBytes);
  kalv::EngineDeckReader reader;
  kalv::DeckSource& source = reader;
  kalv::Deck deck;
  kalv::DeckError error;
  kalv::DeckSource::Result result = source.Read(scratch.PathOf("READBACK.DAT"), deck, error);
  scratch.Remove("READBACK.DAT");
  if (result != kalv::DeckSource::Result::Read) {
    Say(why, result == kalv::DeckSource::Result::NotFound
                 ? std::string("engine: deck not found")
                 : "engine: line " + std::to_string(error.line) + ": " + error.message);
    return false;
  }
  shape->indicator = deck.sections[0].indicator;
  for (const kalv::DeckCard& card : deck.sections[0].cards) shape->codes.push_back(card.type);
  shape->fits = deck.sections.size() - 1;
  return true;
}

}  // namespace

bool ReadsInDeckLibrary(const std::string& deckBytes, std::string* why) {
  Shape shape;
  return LibraryShape(deckBytes, &shape, why);
}

bool ReadsInEngine(const std::string& deckBytes, std::string* why) {
  Shape shape;
  return EngineShape(deckBytes, &shape, why);
}

// The engine takes the indicator line's first word alone; the library reads
// on into the rest of that line (a '/' there opens a label that runs on
// over the next lines). With more than the indicator and comments on it,
// the two read different decks, and no writer can answer to both.
static bool IndicatorLineHoldsMore(const std::string& deckBytes) {
  const std::vector<std::string> lines = textfile::SplitLines(textfile::FromWindowsText(deckBytes));
  if (lines.size() < 2) return false;
  const std::string& line = lines[1];
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  at = line.find_first_of(" \t", at);
  int depth = 0;
  for (; at != std::string::npos && at < line.size(); ++at) {
    const char c = line[at];
    if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
    else if (depth == 0 && c != ' ' && c != '\t' && c != '\r') return true;
  }
  return false;
}

bool ReadersAgree(const std::string& deckBytes) {
  Shape library, engine;
  return !IndicatorLineHoldsMore(deckBytes) && LibraryShape(deckBytes, &library, nullptr) &&
         EngineShape(deckBytes, &engine, nullptr) && library == engine;
}

bool DeckReadsBack(const std::string& deckBytes, std::string* why) {
  return ReadsInDeckLibrary(deckBytes, why) && ReadsInEngine(deckBytes, why);
}

bool ValueKept(float before, float after) {
  if (before == 0.0f || after == 0.0f) return before == after;
  if (std::signbit(before) != std::signbit(after)) return false;
  double a = std::fabs(static_cast<double>(before)), b = std::fabs(static_cast<double>(after));
  // Four digits: half a unit is at most 5E-4 of the value; the denormals'
  // own spacing on top.
  double relative = a > 3.39e38 ? 1.0e-3 : 5.0e-4;
  return std::fabs(b - a) <= relative * a + 1.5e-45;
}

void PropertyFails(const std::string& program, const std::string& what, const std::string& before,
                   const std::string& after) {
  // Bytes a fuzzed deck may hold that are no text are shown escaped, so
  // that the log stays text.
  auto shown = [](const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
      if (c == '\n' || (c >= 0x20 && c < 0x7f)) {
        text += static_cast<char>(c);
      } else if (c != '\r') {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02x", c);
        text += code;
      }
    }
    return text;
  };
  std::fprintf(stderr, "%s: %s\n==== deck before ====\n%s\n==== deck written ====\n%s\n====\n",
               program.c_str(), what.c_str(), shown(before).c_str(), shown(after).c_str());
  std::abort();
}

void RequireReadsBack(const std::string& program, const std::string& before, const std::string& after,
                      Readers readers) {
  bool engine = ReadersAgree(before);
  bool library = readers == Readers::LibraryAlone ? ReadsInDeckLibrary(before, nullptr) : engine;
  std::string why;
  if ((library && !ReadsInDeckLibrary(after, &why)) || (engine && !ReadsInEngine(after, &why)))
    PropertyFails(program, "the written deck no longer reads: " + why, before, after);
}

}  // namespace fuzz
