#include "DeckReading.h"

#include <cfloat>
#include <cmath>

#include "DeckReader.h"
#include "ElementTypeTable.h"
#include "NumberScanner.h"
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

bool IsQuote(char c) { return c == '/' || c == '\'' || c == '"'; }
bool IsBlank(char c) { return InputFileLines::IsBlankChar(c); }
bool IsVaryChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// A type field as every reader takes it: an optional minus, the code, and
// behind a point the vary digits (0-9, A-Z, a minus before one).
bool IsTypeField(const std::string& word, int32_t* code) {
  size_t i = word[0] == '-' ? 1 : 0;
  const size_t digits = i;
  int32_t value = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9' && i - digits < 4) value = value * 10 + (word[i++] - '0');
  if (i == digits || i - digits > 3) return false;
  *code = value;
  if (i == word.size()) return true;
  if (word[i++] != '.') return false;
  while (i < word.size()) {
    if (word[i] == '-') ++i;
    if (i >= word.size() || !IsVaryChar(word[i])) return false;
    ++i;
  }
  return true;
}

// The words of the sequences' cards as the engine splits them (a word
// ends at a blank, ';', a comment or a label's quote), each in its place:
// a type field first, then numbers every reader takes alike, the label
// last (a units card's name before its factor), ';' closing the card. The
// keyword editor splits at more characters (',', '#', '=' ...), so a word
// the engine takes whole is the same word to both only when it reads so.
class CardWords {
public:
  CardWords(const std::vector<std::string>& lines) : lines(lines) {}

  // The problem of the first word out of place, with its line; empty when none.
  std::string Check(int32_t* line) {
    size_t i = 2;
    for (bool basic = true;; basic = false) {
      if (!basic) {
        while (i < lines.size() && Blank(lines[i])) ++i;
        if (i >= lines.size() || InputFileLines::IsSentinelLine(lines[i])) return std::string();
        const size_t first = lines[i].find_first_not_of(" \t");
        if (IsQuote(lines[i][first])) ++i;  // the fit sequence's title
        while (i < lines.size() && Blank(lines[i])) ++i;
        ++i;                                // its indicator
      }
      for (open = false; i < lines.size() && !InputFileLines::IsSentinelLine(lines[i]); ++i) {
        const std::string problem = Line(lines[i]);
        if (!problem.empty()) return *line = static_cast<int32_t>(i), problem;
      }
      if (i >= lines.size()) return std::string();  // the readers tell
      if (open) return *line = static_cast<int32_t>(i), "a SENTINEL inside a card without its ';'";
      ++i;
    }
  }

private:
  static bool Blank(const std::string& line) {
    for (char c : line)
      if (!IsBlank(c)) return false;
    return true;
  }

  std::string Line(const std::string& line) {
    size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (IsBlank(c)) {
        ++i;
      } else if (c == '(' || c == '<') {
        const size_t end = line.find(c == '(' ? ')' : '>', i + 1);
        i = end == std::string::npos ? line.size() : end + 1;
      } else if (c == ';') {
        if (!open) return "a ';' without a card";
        if (values > MostValues()) return "a card holds more values than its type takes";
        if (code == 15 && labels == 0) return "a units card without its unit name";
        open = false;
        ++i;
      } else if (IsQuote(c)) {
        const size_t end = line.find(c, i + 1);
        if (!open) return "a label outside a card";
        if (end == std::string::npos) return "a label without its closing " + std::string(1, c);
        if (end - i - 1 > 4) return "a label longer than 4 characters";
        if (labels >= (code == 15 ? 2 : 1)) return "a card with two labels";
        ++labels;
        i = end + 1;
      } else {
        size_t end = i;
        while (end < line.size() && !IsBlank(line[end]) && line[end] != ';' && line[end] != '(' && line[end] != '<' &&
               !IsQuote(line[end]))
          ++end;
        const std::string word = line.substr(i, end - i);
        i = end;
        if (!open) {
          if (!IsTypeField(word, &code)) return "'" + word + "' is no type field";
          open = true;
          values = 0;
          labels = 0;
          eighth = 1.0;
          continue;
        }
        if (!DeckValueProblem(word).empty()) return "'" + word + "' is no number every reader takes";
        if (labels > 0 && !(code == 15 && labels == 1)) return "'" + word + "' behind the card's label";
        double value = 0;
        numbers::ParseNumber(word, &value);
        if (values == 7) eighth = value;
        ++values;
      }
    }
    return std::string();
  }

  // The values of the card's type (a units card's name not counted); the
  // long forms of the beam and matrix cards when their marker is 0.
  size_t MostValues() const {
    const int fields = deck::ElementTypeTable::FieldCount(code);
    if (fields <= 0) return 99;  // no type the table knows: the readers tell
    size_t most = static_cast<size_t>(fields - 1) - (code == 15 ? 1 : 0);
    if ((code == 1 || code == 14) && values > most && eighth == 0.0) most = code == 1 ? 8 : 29;
    return most;
  }

  const std::vector<std::string>& lines;
  bool open = false;
  int32_t code = 0;
  size_t values = 0;
  int labels = 0;
  double eighth = 1.0;  // the marker of the long forms
};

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
  // other programs. The card words name the line where they can.
  int32_t wordLine = -1;
  const std::string words = CardWords(lines).Check(&wordLine);
  auto cut = [&](const char* problem) { return words.empty() ? Fails(reading, problem, -1) : Fails(reading, words, wordLine); };
  if (Holds(read.messages, "IS TOO LONG")) return cut("a card holds more values than its type takes");
  if (Holds(read.messages, "LABEL TRUNCATED")) return cut("a label is longer than 4 characters");
  if (Holds(read.messages, "WAS OVERWRITTEN")) return cut("a card holds two labels");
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
  if (!words.empty()) return Fails(reading, words, wordLine);
  reading.reads = true;
  reading.seqedHolds = lines.size() <= kSeqedLines;

  reading.kalvion = deck.rayCount == 0;
  if (reading.kalvion) {
    for (const deck::Element& element : deck.elements)
      if (element.card.TypeCode() == 1 && !element.card.Negative()) reading.hasBeam = true;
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

std::string DeckValueProblem(const std::string& value) {
  double number = 0;
  if (!numbers::ParseNumber(value, &number))
    return "'" + value + "' is not a number: a value is digits with an optional sign, point and exponent (1.5, -0.25, 1.2E-3).";
  // The scanner's grammar takes e, D and d too; the keyword editor reads
  // only E, so a card written with another would stop its reading.
  const size_t exponent = value.find_first_of("eDd");
  if (exponent != std::string::npos) {
    std::string written = value;
    written[exponent] = 'E';
    const size_t first = written.find_first_not_of(" \t");
    const size_t last = written.find_last_not_of(" \t");
    written = written.substr(first, last - first + 1);
    return "'" + value + "' is not written as every reader takes a number: its exponent goes behind a capital E (" +
           written + ").";
  }
  if (!(std::fabs(number) <= FLT_MAX))
    return "'" + value + "' is beyond single precision, in which the deck's values are read: at most 3.4028234E38 in size.";
  return std::string();
}

