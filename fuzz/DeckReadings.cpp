/*
 * Writes a deck's bytes to a file and reads it with each of four readers: an engine reader,
 * KEYED32's deck library, SEQED32's editor and ostrel32's line model. Each result becomes one
 * DeckReading of an indicator, basic-sequence cards and fit sequences. Flags on each reading say
 * which parts that reader fills. Difference compares only the parts both readings fill and returns
 * the first disagreement as text, or empty when they agree. ReadAs writes the file, reads it and
 * removes it, so every reader sees the same bytes at the same path; ReadAll, AgreeingReaders,
 * ReadAlike and Describe build on ReadAs and Difference.
 */
#include "DeckReadings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "DeckReader.h"
#include "ElementCard.h"
#include "EngineDeckReader.h"
#include "InputFileLines.h"
#include "NumberScanner.h"
#include "ScriptedConsole.h"
#include "SequenceEditor.h"
#include "TextFile.h"

namespace fuzz {

namespace {

// The byte goes to toupper as unsigned char, so bytes above 0x7f never pass a negative argument.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Only spaces are stripped, not tabs; an empty or all-space text gives an empty string.
std::string Trimmed(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = text.find_last_not_of(' ');
  return text.substr(b, e - b + 1);
}

// Binary and truncating, so the file holds exactly the deck's bytes with no line-end conversion;
// the result is the stream's state after the write.
bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  return static_cast<bool>(file);
}

CardReading FromEngine(const kalv::DeckCard& card) {
  CardReading r;
  r.line = card.line;
  r.type = card.type;
  r.off = card.switchedOff;
  r.values = card.values;
  r.label = card.label;
  r.unit = card.unitName;
  return r;
}

// The engine fills all four parts: section 0 is taken as the basic sequence and each later
// section, in order, as a fit sequence.
DeckReading EngineReading(const std::string& path) {
  DeckReading reading;
  reading.reader = Reader::Engine;
  reading.hasIndicator = reading.hasCards = reading.hasFitCards = reading.hasFitIndicators = true;
  kalv::EngineDeckReader reader;
  kalv::Deck deck;
  kalv::DeckError error;
  kalv::DeckSource::Result result = reader.Read(path, deck, error);
  // On failure read stays false, and why holds either not found or the error's line and message.
  if (result != kalv::DeckSource::Result::Read) {
    reading.why = result == kalv::DeckSource::Result::NotFound
                      ? "not found"
                      : "line " + std::to_string(error.line) + ": " + error.message;
    return reading;
  }
  reading.read = true;
  reading.indicator = deck.sections[0].indicator;
  for (const auto& card : deck.sections[0].cards) reading.cards.push_back(FromEngine(card));
  for (size_t s = 1; s < deck.sections.size(); ++s) {
    SequenceReading fit;
    fit.indicator = deck.sections[s].indicator;
    for (const auto& card : deck.sections[s].cards) fit.cards.push_back(FromEngine(card));
    reading.fits.push_back(fit);
  }
  return reading;
}

CardReading FromLibrary(const deck::Card& card, size_t firstLine) {
  CardReading r;
  r.line = static_cast<int>(firstLine + card.line + 1);
  r.type = card.TypeCode();
  r.off = card.Negative();
  for (size_t f = 2; f <= card.FieldCount(); ++f) {
    // A units card's third field stands for the name.
    if (card.hasUnitName && f == 3) continue;
    r.values.push_back(card.Field(f));
  }
  r.label = card.HasLabel() ? Trimmed(card.label) : "";
  if (card.hasUnitName) r.unit = Upper(Trimmed(card.unitName));
  return r;
}

DeckReading KeyedReading(const std::string& path) {
  DeckReading reading;
  reading.reader = Reader::Keyed;
  // KEYED32 reads the basic sequence; it keeps the lines after it as text.
  reading.hasIndicator = reading.hasCards = true;
  std::vector<std::string> lines;
  if (!textfile::ReadLines(path, lines)) {
    reading.why = "read error";
    return reading;
  }
  deck::DeckReaderLimits limits;
  limits.maxElements = 1000;  // KEYED32's tables
  limits.maxValues = 4000;
  deck::Deck deck;
  deck::DeckReadResult result = deck::ReadDeck(lines, limits, &deck);
  // Turns a stop into a 1-based line and its column; first is the offset of the scanned lines, 0
  // at every call here.
  auto stopped = [](const deck::ScanStop& stop, size_t first) {
    return "line " + std::to_string(first + stop.line + 1) + " column " + std::to_string(stop.column);
  };
  // End of file and scan errors leave read false; a scan error also quotes its line when that
  // index lies within the lines read.
  if (result.status == deck::DeckReadResult::EndOfFile) {
    reading.why = "end of file before the SENTINEL";
    return reading;
  }
  if (result.status == deck::DeckReadResult::ScanError) {
    reading.why = "scan error at " + stopped(result.stop, 0);
    if (result.stop.line < lines.size()) reading.why += ": '" + lines[result.stop.line] + "'";
    return reading;
  }
  if (deck.flushed) {
    // The cards from there on are kept as text, not read.
    reading.why = "cards flushed from line " + std::to_string(lines.size() - deck.flushedTail.size() + 1);
    for (const auto& message : result.messages)
      if (Trimmed(message).size()) reading.why += "; " + Trimmed(message);
    return reading;
  }
  reading.read = true;
  // rayCount is this reader's indicator, compared against the other readers' indicators.
  reading.indicator = deck.rayCount;
  for (const auto& element : deck.elements) reading.cards.push_back(FromLibrary(element.card, 0));
  return reading;
}

// SEQED32's own reading is its section table and the summary it prints
// when it starts: the number of sequences and those it holds deactivated.
// It quits at the first prompt (nothing written).
DeckReading SeqedReading(const std::string& path) {
  DeckReading reading;
  reading.reader = Reader::Seqed;
  reading.hasFitIndicators = true;
  std::string shown;
  bool asked = false;
  // The console answers only the first prompt, with Q, and keeps the text shown up to it; any
  // later prompt gets no answer.
  ScriptedConsole console([&](const std::string& text) -> std::optional<std::string> {
    if (asked) return std::nullopt;
    asked = true;
    shown = text;
    return std::string("Q");
  });
  // The editor's writer always fails, so reading never changes the file.
  seqed::SequenceEditor editor(console.in(), console.out(),
                               [](const std::string&, const std::vector<std::string>&, std::string* error) {
                                 if (error) *error = "no write while reading";
                                 return false;
                               });
  int code = editor.Run(path);
  // Without a prompt the editor stopped by itself: its pending output, trimmed of spaces and
  // trailing line ends, is the reason, or the exit code if nothing was printed.
  if (!asked) {
    reading.why = Trimmed(console.Pending());
    while (!reading.why.empty() && (reading.why.back() == '\n' || reading.why.back() == '\r'))
      reading.why.pop_back();
    if (reading.why.empty()) reading.why = "exit " + std::to_string(code);
    return reading;
  }
  int sequences = 0;
  // 20 is the length of " Input_file contains", so atoi starts right after that phrase.
  size_t at = shown.find(" Input_file contains");
  // The basic-only phrase is tested first because it also contains the general phrase.
  if (shown.find(" Input_file contains only basic sequence") != std::string::npos) {
    sequences = 1;
  } else if (at != std::string::npos) {
    sequences = std::atoi(shown.c_str() + at + 20);
  } else {
    reading.why = "no summary: " + shown;
    return reading;
  }
  reading.read = true;
  // Sequence 1 is the basic sequence, so 3 sequences give 2 fits, each with indicator -1 until it
  // is marked deactivated with -9.
  for (int k = 2; k <= sequences; ++k) reading.fits.push_back({-1, {}});
  if (shown.find(" All Fit-Sequences are deactivated.") != std::string::npos) {
    for (auto& fit : reading.fits) fit.indicator = -9;
  }
  size_t list = shown.find(" Deactivated Sequences are: ");
  if (list != std::string::npos) {
    // 28 is the length of " Deactivated Sequences are: "; the list runs to the end of that line,
    // or to the end of the text when no newline follows. Each comma-separated number k marks
    // fits[k-2], and numbers out of range are ignored.
    std::istringstream numbers(shown.substr(list + 28, shown.find('\n', list) - list - 28));
    std::string item;
    while (std::getline(numbers, item, ',')) {
      int k = std::atoi(item.c_str());
      if (k >= 2 && k - 2 < static_cast<int>(reading.fits.size())) reading.fits[k - 2].indicator = -9;
    }
  }
  return reading;
}

// ostrel32's line model: the deck must be held whole (no line cut, each
// written back as it was read), and a line that holds one card and no
// more, begun and closed on it, is that card to the element dialog.
DeckReading EditorReading(const std::string& path, const std::string& deckBytes) {
  DeckReading reading;
  reading.reader = Reader::Editor;
  reading.hasCards = true;
  reading.cardsByLine = true;
  InputFileLines model(path);
  std::vector<std::string> lines = textfile::SplitLines(textfile::FromWindowsText(deckBytes));
  // A cut line ends the reading before any card is looked at.
  if (model.LinesLostOnReading() != 0) {
    reading.why = std::to_string(model.LinesLostOnReading()) + " line(s) not held whole (cut at 132 columns)";
    return reading;
  }
  std::vector<std::string> written = model.LinesToWrite(model.LineCount());
  for (size_t i = 0; i < lines.size() || i < written.size(); ++i) {
    std::string a = i < lines.size() ? lines[i] : "<none>", b = i < written.size() ? written[i] : "<none>";
    if (a != b) {
      reading.why = "line " + std::to_string(i + 1) + " is written back as '" + b + "'";
      return reading;
    }
  }
  reading.read = true;
  bool open = false;
  // Cards are sought from the third line on, stopping at the sentinel.
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (InputFileLines::IsSentinelLine(line)) break;
    if (!InputFileLines::IsCardLine(line)) continue;
    // A line is skipped when it continues a card left open on an earlier card line, leaves a card
    // open, or holds several cards, so only lines holding one whole card are compared.
    bool continues = open;
    // The model holds a comment behind the card's ';' in a slot of its own:
    // the card's slot is the line before it.
    std::string head = line;
    size_t semicolon = head.rfind(';');
    if (semicolon != std::string::npos) {
      size_t after = head.find_first_not_of(' ', semicolon + 1);
      // Only a comment starting with '(' or '<' after the last ';' is cut off before the open-card
      // test; the full line is still split into the card.
      if (after != std::string::npos && (head[after] == '(' || head[after] == '<')) head.erase(after);
    }
    open = InputFileLines::IsOpenCardLine(head);
    if (continues || open || InputFileLines::HoldsSeveralCards(head)) continue;
    int32_t kind = InputFileLines::KindOfLine(line);
    if (kind <= 0) continue;
    ElementCard card = ElementCard::Split(line);
    CardReading r;
    r.line = static_cast<int>(i + 1);
    r.type = card.typeCode;
    r.off = card.sign < 0;
    r.label = card.label;
    for (size_t p = 0; p < card.parameters.size(); ++p) {
      const std::string& token = card.parameters[p];
      // On a type 15 card the second parameter is taken as the unit name, not as a value.
      if (r.type == 15 && p == 1) {
        r.unit = Upper(Trimmed(token));
        continue;
      }
      double v = 0;
      // A parameter that does not parse is kept as NaN, and SameValue never matches NaN.
      r.values.push_back(numbers::ParseNumber(token, &v) ? v : std::nan(""));
    }
    if (kind != r.type) r.type = -kind;  // the list shows another kind than the dialog reads
    reading.cards.push_back(r);
  }
  return reading;
}

bool SameValue(double a, double b, Values values) {
  // NaN on either side never matches, even against NaN.
  if (std::isnan(a) || std::isnan(b)) return false;
  if (values == Values::WithinValueForm) return WithinValueForm(a, b);
  // Each reader holds what it read; the tools hold single precision.
  return static_cast<float>(a) == static_cast<float>(b);
}

// Only the first difference is reported, checked in this order: type, switch, label, unit, values;
// an empty result means the cards agree. A missing value counts as 0, so 0 against no value agrees
// but 1 against none differs.
std::string CardDifference(const CardReading& a, const CardReading& b, Values values) {
  std::ostringstream why;
  if (a.type != b.type) why << "type " << a.type << " against " << b.type;
  else if (a.off != b.off) why << "switched " << (a.off ? "off" : "on") << " against " << (b.off ? "off" : "on");
  else if (a.label != b.label) why << "label '" << a.label << "' against '" << b.label << "'";
  else if (a.unit != b.unit) why << "unit '" << a.unit << "' against '" << b.unit << "'";
  else {
    size_t count = a.values.size() > b.values.size() ? a.values.size() : b.values.size();
    // A units card's factor stands for the name's when it is not written:
    // compared only where both hold one.
    if (a.type == 15) count = a.values.size() < b.values.size() ? a.values.size() : b.values.size();
    for (size_t i = 0; i < count; ++i) {
      double va = i < a.values.size() ? a.values[i] : 0.0, vb = i < b.values.size() ? b.values[i] : 0.0;
      if (!SameValue(va, vb, values)) {
        char text[96];
        std::snprintf(text, sizeof text, "value %zu: %.9g against %.9g", i + 1, va, vb);
        why << text;
        break;
      }
    }
  }
  return why.str();
}

// Cards are paired by position; a differing card is reported before a difference in count, which
// is checked only once every shared position agrees.
std::string CardsDifference(const std::vector<CardReading>& a, const std::vector<CardReading>& b,
                            const char* where, Values values) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    std::string why = CardDifference(a[i], b[i], values);
    if (!why.empty()) return std::string(where) + " card " + std::to_string(i + 1) + " (line " +
                             std::to_string(a[i].line) + "): " + why;
  }
  if (a.size() != b.size())
    return std::string(where) + ": " + std::to_string(a.size()) + " cards against " + std::to_string(b.size());
  return "";
}

}  // namespace

const char* ReaderName(Reader reader) {
  switch (reader) {
    case Reader::Engine: return "engine stand-in";
    case Reader::Keyed: return "KEYED32";
    case Reader::Seqed: return "SEQED32";
    case Reader::Editor: return "ostrel32";
  }
  return "?";
}

// A failed write gives a reading with read false, and no reader is run. After a read the file is
// removed, so successive readers can use the same path.
DeckReading ReadAs(Reader reader, const std::string& deckBytes, const std::string& path) {
  if (!WriteBytes(path, deckBytes)) {
    DeckReading reading;
    reading.reader = reader;
    reading.why = "cannot write " + path;
    return reading;
  }
  DeckReading reading;
  switch (reader) {
    case Reader::Engine: reading = EngineReading(path); break;
    case Reader::Keyed: reading = KeyedReading(path); break;
    case Reader::Seqed: reading = SeqedReading(path); break;
    case Reader::Editor: reading = EditorReading(path, deckBytes); break;
  }
  std::remove(path.c_str());
  return reading;
}

// Both values are rounded to float first. Zero matches only zero, with -0 equal to +0, and
// opposite signs never match. Otherwise the gap may be 5e-4 of the first value (1e-3 above
// 3.39e38) plus 1.5e-45: against 1000, 1000.4 agrees and 1000.6 does not.
bool WithinValueForm(double before, double after) {
  const float a = static_cast<float>(before), b = static_cast<float>(after);
  if (a == 0.0f || b == 0.0f) return a == b;
  if (std::signbit(a) != std::signbit(b)) return false;
  const double x = std::fabs(static_cast<double>(a)), y = std::fabs(static_cast<double>(b));
  const double relative = x > 3.39e38 ? 1.0e-3 : 5.0e-4;
  return std::fabs(y - x) <= relative * x + 1.5e-45;
}

// Each part is compared only when both readings fill it: indicator first, then cards, then fits,
// and the first difference is returned.
std::string Difference(const DeckReading& a, const DeckReading& b, Values values) {
  if (a.hasIndicator && b.hasIndicator && a.indicator != b.indicator)
    return "indicator " + std::to_string(a.indicator) + " against " + std::to_string(b.indicator);
  if (a.hasCards && b.hasCards) {
    // When one side reads cards by line, each of its cards must meet exactly one card of the other
    // side on the same line number; two by-line readings are not compared at all.
    if (a.cardsByLine || b.cardsByLine) {
      // The cards of the one-card lines against the cards begun on those lines.
      const DeckReading& byLine = a.cardsByLine ? a : b;
      const DeckReading& all = a.cardsByLine ? b : a;
      if (!all.cardsByLine) {
        for (const CardReading& card : byLine.cards) {
          const CardReading* match = nullptr;
          int count = 0;
          for (const CardReading& other : all.cards) {
            if (other.line == card.line) {
              match = &other;
              ++count;
            }
          }
          if (count != 1) {
            return "line " + std::to_string(card.line) + " is one card to " + ReaderName(byLine.reader) + ", " +
                   std::to_string(count) + " to " + ReaderName(all.reader);
          }
          std::string why = CardDifference(card, *match, values);
          if (!why.empty()) return "the card of line " + std::to_string(card.line) + ": " + why;
        }
      }
    } else {
      std::string why = CardsDifference(a.cards, b.cards, "basic sequence", values);
      if (!why.empty()) return why;
    }
  }
  // Fits are compared when each side fills indicators or cards, and the counts must match even
  // when one side fills only indicators and the other only cards.
  if ((a.hasFitIndicators || a.hasFitCards) && (b.hasFitIndicators || b.hasFitCards)) {
    if (a.fits.size() != b.fits.size())
      return std::to_string(a.fits.size()) + " fit sequences against " + std::to_string(b.fits.size());
    for (size_t s = 0; s < a.fits.size(); ++s) {
      if (a.hasFitIndicators && b.hasFitIndicators && a.fits[s].indicator != b.fits[s].indicator)
        return "fit sequence " + std::to_string(s + 1) + ": indicator " + std::to_string(a.fits[s].indicator) +
               " against " + std::to_string(b.fits[s].indicator);
      if (a.hasFitCards && b.hasFitCards) {
        std::string where = "fit sequence " + std::to_string(s + 1);
        std::string why = CardsDifference(a.fits[s].cards, b.fits[s].cards, where.c_str(), values);
        if (!why.empty()) return why;
      }
    }
  }
  return "";
}

// Readers run in kReaders order, each writing the same path in turn.
Readings ReadAll(const std::string& deckBytes, const std::string& path) {
  Readings readings;
  for (Reader reader : kReaders) readings.by.push_back(ReadAs(reader, deckBytes, path));
  return readings;
}

// A reader agrees when its reading differs from none of the other readings that were read; readers
// that failed to read are neither listed nor counted against the others.
std::vector<Reader> AgreeingReaders(const Readings& readings) {
  std::vector<Reader> agreeing;
  for (Reader reader : kReaders) {
    const DeckReading& mine = readings.Of(reader);
    if (!mine.read) continue;
    bool agrees = true;
    for (Reader other : kReaders) {
      const DeckReading& theirs = readings.Of(other);
      if (other != reader && theirs.read && !Difference(mine, theirs).empty()) agrees = false;
    }
    if (agrees) agreeing.push_back(reader);
  }
  return agreeing;
}

// Every named reader must have read the deck. The first failure or pairwise difference is
// returned, checking each pair both ways; empty means all of them read alike.
std::string ReadAlike(const std::vector<Reader>& readers, const Readings& output) {
  for (Reader reader : readers) {
    const DeckReading& mine = output.Of(reader);
    if (!mine.read) return std::string(ReaderName(reader)) + " does not read it: " + mine.why;
    for (Reader other : readers) {
      if (other == reader) continue;
      std::string why = Difference(mine, output.Of(other));
      if (!why.empty()) return std::string(ReaderName(reader)) + " and " + ReaderName(other) + " read it apart: " + why;
    }
  }
  return "";
}

// Lists each reader's outcome, then the difference for each pair that both read; other <= reader
// skips a reader against itself and repeated pairs.
std::string Describe(const Readings& readings) {
  std::string text;
  for (Reader reader : kReaders) {
    const DeckReading& mine = readings.Of(reader);
    text += std::string(ReaderName(reader)) + (mine.read ? " reads it" : " does not read it: " + mine.why) + "\n";
  }
  for (Reader reader : kReaders) {
    for (Reader other : kReaders) {
      if (other <= reader || !readings.Of(reader).read || !readings.Of(other).read) continue;
      std::string why = Difference(readings.Of(reader), readings.Of(other));
      if (!why.empty()) text += std::string(ReaderName(reader)) + " and " + ReaderName(other) + ": " + why + "\n";
    }
  }
  return text;
}

// Every line gets a trailing newline, so an empty list gives an empty text.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

}  // namespace fuzz
