// What each reader of the system makes of a deck, side by side: the engine
// stand-in's reader, the deck library as KEYED32 reads (its table limits),
// SEQED32 (its sections and which fit sequences it takes for deactivated,
// from the summary it prints on start) and ostrel32's line model
// (InputFileLines: the lines it holds and writes back, the card each
// one-card line is to its element dialog). A writer's property is then
// stated on them: every reader that read the deck it was given as the
// others did reads the deck it wrote, and all of them alike.
//
// Used by the tools' property tests and by fuzz targets; it needs kalvcore,
// kvdeck, seqedcore and ostrel_model (+ ostrel_card).
#pragma once
#include <string>
#include <vector>

namespace fuzz {

enum class Reader { Engine, Keyed, Seqed, Editor };
constexpr Reader kReaders[] = {Reader::Engine, Reader::Keyed, Reader::Seqed, Reader::Editor};
const char* ReaderName(Reader reader);

// One card as a reader holds it: values after the type field (a units
// card's factor among them, its name apart), the label without delimiters.
struct CardReading {
  int line = 0;  // 1-based line of the type field
  int type = 0;
  bool off = false;
  std::vector<double> values;
  std::string label;
  std::string unit;
};

struct SequenceReading {
  int indicator = 0;  // -1 active, -9 deactivated
  std::vector<CardReading> cards;
};

struct DeckReading {
  Reader reader = Reader::Engine;
  bool read = false;
  std::string why;  // when not read: the reader's reason
  // What the reader reports; the comparison looks at what both report.
  bool hasIndicator = false, hasCards = false, hasFitCards = false, hasFitIndicators = false;
  bool cardsByLine = false;  // only the cards of one-card lines (ostrel32)
  int indicator = 0;
  std::vector<CardReading> cards;     // the basic sequence
  std::vector<SequenceReading> fits;  // the fit sequences
};

// Reads the deck's bytes as the reader does (through a file at `path` for
// the readers that take a path).
DeckReading ReadAs(Reader reader, const std::string& deckBytes, const std::string& path);

// How values are compared: read as the same single-precision number, or
// within the four digits of the deck's written value form (the value
// before a save against the one after it: half a unit in the fourth digit,
// a whole one near the largest float; 0 only for 0, the sign kept).
enum class Values { Same, WithinValueForm };
bool WithinValueForm(double before, double after);

// Empty when the two readings agree on everything both report; else what
// differs, for a message.
std::string Difference(const DeckReading& a, const DeckReading& b, Values values = Values::Same);

struct Readings {
  std::vector<DeckReading> by;  // one per reader, in kReaders order
  const DeckReading& Of(Reader reader) const { return by[static_cast<size_t>(reader)]; }
};
Readings ReadAll(const std::string& deckBytes, const std::string& path);

// The readers whose reading of the deck agrees with every other reader's
// that read it: a reader that read it otherwise than another one, or did not
// read it, is not among them. (Where two readers disagree, both are left
// out: the deck means two things and no writer can keep both.)
std::vector<Reader> AgreeingReaders(const Readings& readings);

// The property of a writer's output: each of the readers that agreed on the
// input reads the output, and all of them alike. Empty when it holds; else
// the reader and what it made of the output.
std::string ReadAlike(const std::vector<Reader>& readers, const Readings& output);

// Who read the deck and who did not (with the reason), and where two that
// read it read it apart: for messages.
std::string Describe(const Readings& readings);

// Whole text of the lines with line ends, for messages.
std::string Text(const std::vector<std::string>& lines);

}  // namespace fuzz
