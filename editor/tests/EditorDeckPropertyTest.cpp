// The editor's property: decks built from a table of card shapes (every
// element kind, state cards before and after the beam card and inside
// repeat blocks, comments, lines up to and past the column limits, every
// number form a reader takes) are loaded, edited as a user edits them (a
// field or label changed in the element dialog, a card moved, inserted from
// a type button, deleted, pasted, a line typed over), and written by the
// editor's model. After every edit the deck is read the same by the engine
// stand-in (its reader and its beam line), KEYED32's reader and SEQED32's,
// or the edit was refused with a reason and the deck is as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BeamLine.h"
#include "DeckReader.h"
#include "EditorCommands.h"
#include "ElementCard.h"
#include "EngineDeckReader.h"
#include "Fixtures.h"
#include "InputFileLines.h"
#include "ModelLineStore.h"
#include "NumberScanner.h"
#include "SequenceTable.h"
#include "TextFile.h"
#include "TypeCatalogue.h"

namespace {

// A small generator of our own: the same numbers on every build.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }
  bool Chance(int percent) { return static_cast<int>(Next() % 100) < percent; }
  template <typename T>
  const T& Of(const std::vector<T>& items) { return items[Below(items.size())]; }
};

// ---------------------------------------------------------------------------
// How each program reads a deck, in one form to compare.

struct CardRead {
  int type = 0;
  bool off = false;
  std::vector<float> values;
  std::vector<int> vary;
  std::string label;
  int line = 0;  // file line, from 0
  bool operator==(const CardRead& o) const {
    return type == o.type && off == o.off && values == o.values && vary == o.vary && label == o.label &&
           line == o.line;
  }
};

struct DeckRead {
  bool ok = false;
  std::string why;
  std::string title;
  int indicator = 0;
  std::vector<std::vector<CardRead>> sections;  // the basic sequence, then the fit sequences
};

std::string TrimmedRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

std::string Show(const CardRead& c) {
  std::string text = (c.off ? "-" : "") + std::to_string(c.type) + " @" + std::to_string(c.line + 1) + " [";
  for (float v : c.values) {
    char number[32];
    std::snprintf(number, sizeof number, " %.9g", static_cast<double>(v));
    text += number;
  }
  text += " ] vary";
  for (int v : c.vary) text += " " + std::to_string(v);
  return text + " /" + c.label + "/";
}

// The engine stand-in: its reader, then the beam line it lays out (the
// beam card first, repeat blocks closed, pole faces at their bends).
DeckRead ByEngine(const std::vector<std::string>& lines) {
  DeckRead read;
  kalv::Deck deck;
  kalv::DeckError error;
  if (!kalv::EngineDeckReader::Parse(lines, deck, error)) {
    read.why = "engine: line " + std::to_string(error.line) + ": " + error.message;
    return read;
  }
  kalv::BeamLine line;
  if (!line.Build(deck.sections[0].cards, error)) {
    read.why = "engine's beam line: line " + std::to_string(error.line) + ": " + error.message;
    return read;
  }
  read.ok = true;
  read.title = TrimmedRight(deck.sections[0].title);
  read.indicator = deck.sections[0].indicator;
  for (const kalv::DeckSection& section : deck.sections) {
    std::vector<CardRead> cards;
    for (const kalv::DeckCard& card : section.cards) {
      CardRead c;
      c.type = card.type;
      c.off = card.switchedOff;
      for (double v : card.values) c.values.push_back(static_cast<float>(v));
      for (size_t i = 0; i < card.values.size(); ++i) c.vary.push_back(card.Vary(i));
      c.label = card.type == 15 ? card.unitName : card.label;
      c.line = card.line - 1;
      cards.push_back(c);
    }
    read.sections.push_back(cards);
  }
  return read;
}

// KEYED32's reader (the deck library's): the basic sequence with its
// checks, then the fit sequences. A value, label or card it had to cut or
// drop is a reading of its own.
DeckRead ByKeyed(const std::vector<std::string>& lines) {
  DeckRead read;
  deck::Deck deck;
  const deck::DeckReadResult result = deck::ReadDeck(lines, deck::DeckReaderLimits(), &deck);
  if (result.status != deck::DeckReadResult::Ok) {
    read.why = "KEYED32: scan stops in line " + std::to_string(result.stop.line + 1) + " column " +
               std::to_string(result.stop.column);
    return read;
  }
  if (deck.flushed) {
    read.why = "KEYED32: cards flushed";
    return read;
  }
  for (const std::string& message : result.messages)
    if (message.find("TOO LONG") != std::string::npos || message.find("TRUNCATED TO 4") != std::string::npos ||
        message.find("OVERWRITTEN") != std::string::npos) {
      read.why = "KEYED32:" + message;
      return read;
    }
  std::vector<deck::FitSequence> fits;
  const deck::FitSequenceReadResult fitRead = deck::ReadFitSequences(deck.trailingLines, &fits);
  if (fitRead.status != deck::FitSequenceReadResult::Ok) {
    read.why = "KEYED32: fit sequences do not read";
    return read;
  }
  read.ok = true;
  read.title = TrimmedRight(deck.title);
  read.indicator = deck.rayCount;
  const int trailing = static_cast<int>(lines.size() - deck.trailingLines.size());
  auto card = [](const deck::Card& in, size_t values, int lineOffset) {
    CardRead c;
    c.type = in.TypeCode();
    c.off = in.Negative();
    for (size_t i = 1; i <= values && i < in.values.size(); ++i) c.values.push_back(in.values[i]);
    for (size_t i = 1; i <= values && i < in.values.size(); ++i) c.vary.push_back(in.Vary(i + 1));
    c.label = TrimmedRight(in.hasUnitName ? in.unitName : in.label);
    c.line = static_cast<int>(in.line) + lineOffset;
    return c;
  };
  std::vector<CardRead> basic;
  for (const deck::Element& element : deck.elements) basic.push_back(card(element.card, 99, 0));
  read.sections.push_back(basic);
  for (const deck::FitSequence& fit : fits) {
    std::vector<CardRead> cards;
    for (const deck::Card& c : fit.cards) cards.push_back(card(c, c.values.size() - 1, trailing));
    read.sections.push_back(cards);
  }
  return read;
}

// The two readings alike: KEYED32 pads a short card with zeros and holds a
// units card's factor in a place of its own; the engine holds what stands.
bool Alike(const DeckRead& engine, const DeckRead& keyed, std::string* why) {
  if (engine.title != keyed.title) return *why = "titles '" + engine.title + "' and '" + keyed.title + "'", false;
  if (engine.indicator != keyed.indicator) return *why = "indicators", false;
  if (engine.sections.size() != keyed.sections.size()) return *why = "numbers of sequences", false;
  for (size_t s = 0; s < engine.sections.size(); ++s) {
    const auto& a = engine.sections[s];
    const auto& b = keyed.sections[s];
    if (a.size() != b.size())
      return *why = "cards in sequence " + std::to_string(s + 1) + ": " + std::to_string(a.size()) + " and " +
                    std::to_string(b.size()),
             false;
    for (size_t k = 0; k < a.size(); ++k) {
      CardRead x = a[k], y = b[k];
      if (x.type == 15) {  // class and unit name
        x.values.resize(std::min<size_t>(x.values.size(), 1));
        y.values.resize(std::min<size_t>(y.values.size(), 1));
        x.vary.clear();
        y.vary.clear();
      }
      // Values past those written are KEYED32's zeros.
      for (size_t i = x.values.size(); i < y.values.size(); ++i)
        if (y.values[i] != 0.0f || y.vary[i] != 0) return *why = "padding of " + Show(y), false;
      y.values.resize(std::min(y.values.size(), x.values.size()));
      y.vary.resize(std::min(y.vary.size(), x.vary.size()));
      x.vary.resize(y.vary.size());
      if (!(x == y)) return *why = "the engine reads " + Show(x) + ", KEYED32 " + Show(y), false;
    }
  }
  return true;
}

// SEQED32: its sections, one for each sequence and the closing one.
bool BySeqed(const std::vector<std::string>& lines, size_t sequences, std::string* why) {
  seqed::SequenceTable table;
  if (table.Load(lines) != seqed::SequenceTable::LoadResult::kOk) return *why = "SEQED32 does not load it", false;
  if (static_cast<size_t>(table.SectionCount()) != sequences + 1)
    return *why = "SEQED32 sees " + std::to_string(table.SectionCount()) + " sections", false;
  return true;
}

struct Reading {
  bool alike = false;
  std::string why;
  DeckRead engine, keyed;
};

Reading ReadEveryWay(const std::vector<std::string>& lines) {
  Reading r;
  r.engine = ByEngine(lines);
  r.keyed = ByKeyed(lines);
  if (!r.engine.ok) return r.why = r.engine.why, r;
  if (!r.keyed.ok) return r.why = r.keyed.why, r;
  if (!Alike(r.engine, r.keyed, &r.why)) return r;
  // (A deck of more lines than SEQED32 holds is the other two's.)
  if (lines.size() <= 1000 && !BySeqed(lines, r.engine.sections.size(), &r.why)) return r;
  r.alike = true;
  return r;
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += std::to_string(i + 1) + ": " + lines[i] + "\n";
  return text;
}

// ---------------------------------------------------------------------------
// The decks.

// Number forms every reader takes, and where a value is a size that must
// stay positive or a correlation that stays within 1.
const std::vector<std::string> kPositive = {"1.5", "0.25", "10", ".5", "5.", "+2.5", "0.1235E+06", "1.5E-3",
                                             "1E2", "2.5E+00", "3.E-1", "0.000004", "99999.99", "1.4E-45"};
const std::vector<std::string> kAny = {"-0.25", "1.5", "-10", "0", "-.5", "+7", "-1.5E-3", "2.5E5", "-0.1235E+06"};
const std::vector<std::string> kUnit = {"0.5", "-.25", "1.5E-3", "+0.75", "0", "-1", "1."};
const std::vector<std::string> kRow = {"1.", "2", "3.", "4.0", "5.", "6."};  // a matrix row's number
// What a user may type into a value field besides a shape's own values:
// large positive values every reader takes, and forms some reader refuses.
const std::vector<std::string> kLarge = {"3.4028234E38", "12345678901234567890", "0.1235E+06", "1E2"};
const std::vector<std::string> kRefused = {"1.5e-3", "1e-3", "1.5e+00", "1.5D0", "1.5d-3", "1E39", "1.5E+400",
                                           "-3.5E38", "1,5", "x", "1.5-3"};

std::string TypedValue(const std::vector<std::string>& domain, Random& rng) {
  if (rng.Chance(35)) return rng.Of(kRefused);
  if (&domain == &kPositive && rng.Chance(30)) return rng.Of(kLarge);
  return rng.Of(domain);
}
// Labels, with some the readers cut or stop at.
const std::vector<std::string> kLabels = {"Q1", "D", "B2", "QF", "Q T1", "A1B2", "X", "QUAD1", "Q;1", "Q/1"};

struct Shape {
  const char* name;
  int type;
  // The card's values in order: a domain per value.
  std::vector<const std::vector<std::string>*> values;
  // Element dialog fields (from 1) a user may type any positive or unit value into.
  std::vector<int> freeFields;
  const std::vector<std::string>* domain;  // of the free fields
  bool element;                             // no state or control card
  std::vector<std::string> fixed;           // values taken as they are (codes), in place of the domains
};

const std::vector<Shape> kShapes = {
    {"drift", 3, {&kPositive}, {1}, &kPositive, true, {}},
    {"bend", 4, {&kPositive, &kPositive, &kAny}, {1, 2, 3}, &kPositive, true, {}},
    {"quadrupole", 5, {&kPositive, &kAny, &kPositive}, {1, 3}, &kPositive, true, {}},
    {"shift", 7, {&kAny, &kAny, &kAny, &kAny, &kAny, &kAny}, {1, 2, 3, 4, 5, 6}, &kAny, true, {}},
    {"tolerance", 8, {&kPositive, &kPositive, &kPositive, &kPositive, &kPositive, &kPositive}, {1, 2, 3, 4, 5, 6},
     &kPositive, false, {}},
    {"accelerator", 11, {&kPositive, &kPositive}, {1, 2}, &kPositive, true, {}},
    {"correlation", 12, {&kUnit, &kUnit, &kUnit, &kUnit, &kUnit, &kUnit, &kUnit, &kUnit}, {1, 2, 3, 4, 5, 6, 7, 8},
     &kUnit, true, {}},
    {"matrix row", 14, {&kAny, &kAny, &kAny, &kAny, &kAny, &kAny, &kRow}, {1, 2, 3, 4, 5, 6}, &kAny, true, {}},
    {"sextupole", 18, {&kPositive, &kAny, &kPositive}, {1, 3}, &kPositive, true, {}},
    {"solenoid", 19, {&kPositive, &kAny}, {1, 2}, &kAny, true, {}},
    {"rotation", 20, {&kAny}, {1}, &kAny, true, {}},
    {"wien filter", 21, {&kPositive, &kAny}, {1}, &kPositive, true, {}},
    {"space charge", 22, {&kPositive, &kPositive, &kPositive, &kPositive}, {1, 2}, &kPositive, true, {}},
    {"rf cavity", 23, {&kPositive, &kAny, &kPositive}, {1, 3}, &kPositive, true, {}},
    {"fit constraint", 10, {}, {3, 4}, &kPositive, true, {"1.", "1.", "0.5", "0.01"}},
    {"bend-angle I/O code", 13, {}, {}, nullptr, false, {"48."}},
    {"bend-field I/O code", 13, {}, {}, nullptr, false, {"47."}},
    {"units", 15, {}, {}, nullptr, false, {"8.", "/MM/"}},
    {"units with a factor", 15, {}, {}, nullptr, false, {"1.", "/CM/", "1."}},
    {"bend gap", 16, {}, {2}, &kPositive, false, {"5.", "2.5"}},
    {"slits instead of updates", 16, {}, {}, nullptr, false, {"14."}},
    {"fringe field", 16, {}, {2}, &kAny, false, {"7.", "0.5"}},
    {"electrostatic quadrupoles", 16, {}, {}, nullptr, false, {"96."}},
    {"magnetic quadrupoles", 16, {}, {}, nullptr, false, {"95."}},
    {"second order", 17, {}, {}, nullptr, false, {}},
    {"limits", 50, {}, {}, nullptr, false, {"1.", "-10.", "10."}},
};

// A card's text in one of the written forms the readers take.
std::string CardText(const Shape& shape, Random& rng, int serial, bool* labelled) {
  std::string text = std::string(1 + rng.Below(3), ' ') + std::to_string(shape.type) + ".";
  // Vary digits where the card has values a fit may vary.
  if (shape.element && shape.values.size() >= 2 && shape.type != 11 && shape.type != 22 && rng.Chance(25))
    text += "01";
  if (!shape.fixed.empty()) {
    for (const std::string& value : shape.fixed) text += " " + value;
  } else {
    for (const auto* domain : shape.values) text += " " + rng.Of(*domain);
  }
  *labelled = shape.type != 15 && rng.Chance(60);
  if (*labelled) {
    char label[8];
    std::snprintf(label, sizeof label, "%c%d", "DQBXS"[rng.Below(5)], serial % 100);
    const char quote = rng.Chance(80) ? '/' : rng.Chance(50) ? '\'' : '"';
    text += std::string(" ") + quote + label + quote;
  }
  text += rng.Chance(85) ? " ;" : ";";
  return text;
}

struct BuiltDeck {
  std::vector<std::string> lines;
  std::set<std::string> features;  // shapes and widths it holds
};

// A line of the card brought to a width: a comment behind it, or blanks in
// front of the card (past 132 columns the editor cuts its line on reading,
// past 135 the keyword editor reads no further).
std::string ToWidth(std::string line, size_t width, bool comment) {
  if (line.size() >= width) return line;
  if (comment) {
    const size_t room = width - line.size();
    if (room < 4) return std::string(room, ' ') + line;
    return line + " (" + std::string(room - 3, 'c') + ")";
  }
  return std::string(width - line.size(), ' ') + line;
}

BuiltDeck BuildDeck(Random& rng) {
  BuiltDeck built;
  std::vector<std::string>& d = built.lines;
  static const std::vector<std::string> kTitles = {"/Beam line/", " 'Quads and bends'", " \"T\"", "/*PLOT* line/ (x)"};
  d.push_back(rng.Of(kTitles));
  d.push_back(rng.Chance(80) ? " 0" : "0 (Kalvion)");
  int serial = 0;
  bool labelled = false;
  auto addShape = [&](const Shape& shape) {
    std::string card = CardText(shape, rng, serial++, &labelled);
    if (rng.Chance(20)) card += " (" + std::string(shape.name) + ")";
    if (rng.Chance(8)) {
      static const size_t kWidths[] = {80, 131, 132, 133, 135, 136, 160};
      const size_t width = kWidths[rng.Below(7)];
      card = ToWidth(card, width, rng.Chance(70));
      built.features.insert("width " + std::to_string(width));
    }
    d.push_back(card);
    built.features.insert(shape.name);
  };
  auto stateShapes = [&] {
    std::vector<const Shape*> out;
    for (const Shape& s : kShapes)
      if (!s.element && s.type != 50 && s.type != 8) out.push_back(&s);
    return out;
  }();
  // State cards before the beam card.
  for (size_t n = rng.Below(3); n-- > 0;) {
    addShape(*stateShapes[rng.Below(stateShapes.size())]);
    built.features.insert("state before the beam card");
  }
  {
    std::string beam = " 1.";
    for (int i = 0; i < 6; ++i) beam += " " + rng.Of(kPositive);
    beam += " " + std::string(rng.Chance(50) ? "1." : "0.45");
    if (rng.Chance(30)) beam += " 0.";  // the long form's 0
    beam += " /BEAM/ ;";
    d.push_back(beam);
  }
  bool inRepeat = false;
  const size_t cards = 3 + rng.Below(10);
  bool bendOpen = false;
  for (size_t n = 0; n < cards; ++n) {
    if (!inRepeat && rng.Chance(10)) {
      d.push_back(" 9. " + std::to_string(2 + rng.Below(3)) + ". ;");
      inRepeat = true;
      built.features.insert("repeat block");
    } else if (inRepeat && rng.Chance(30)) {
      d.push_back(" 9. 0. ;");
      inRepeat = false;
    }
    if (rng.Chance(10)) d.push_back(rng.Chance(50) ? "(a comment line)" : " <another one>");
    if (rng.Chance(6)) {
      // A bend between its pole faces.
      d.push_back(" 2. " + rng.Of(kAny) + " ;");
      addShape(kShapes[1]);
      d.push_back(" 2. " + rng.Of(kAny) + " ;");
      built.features.insert("pole faces");
      bendOpen = false;
      continue;
    }
    if (rng.Chance(5)) {
      // A matrix row over two lines, as the keyword editor writes a long one.
      d.push_back(" 14. 1. 0. 0.");
      d.push_back("  0. 0. 0. 1. /M" + std::to_string(serial++) + "/ ;");
      built.features.insert("card over two lines");
      continue;
    }
    const Shape& shape = kShapes[rng.Below(kShapes.size())];
    if (shape.type == 10 && n == 0) continue;
    addShape(shape);
    if (inRepeat && !shape.element) built.features.insert("state inside a repeat block");
    if (!shape.element) built.features.insert("state after the beam card");
  }
  (void)bendOpen;
  if (rng.Chance(5)) {
    // A long deck: drifts with comments behind them, more lines than the
    // list holds once each comment takes a line of its own, and cards over
    // two lines among them, one of which may stand across the list's end.
    // Some end near the 1000 lines SEQED32 holds or past them, past what the
    // list shows.
    const size_t drifts = rng.Chance(40) ? 450 + rng.Below(300) : 975 + rng.Below(100) - d.size();
    for (size_t n = 0; n < drifts; ++n) {
      // (The list of a deck past 1000 lines shows its first 995.)
      if (rng.Chance(2) || d.size() == 994) {
        d.push_back(" 14. 1. 0. 0. 0.");
        d.push_back("  0. 0. 1. /M" + std::to_string(n % 1000) + "/ ; (row)");
        continue;
      }
      d.push_back(" 3. 0." + std::to_string(100 + n % 900) + " /D" + std::to_string(n % 1000) + "/ ; (drift " +
                  std::to_string(n) + ")");
    }
    built.features.insert("long deck");
  }
  if (inRepeat) d.push_back(" 9. 0. ;");
  d.push_back(rng.Chance(80) ? " SENTINEL" : "SENTINEL");
  // Fit sequences: update cards and ordinary cards.
  for (size_t f = rng.Below(3); f-- > 0;) {
    if (rng.Chance(60)) d.push_back(rng.Chance(50) ? " /*PLOT*/" : " /FIT " + std::to_string(f) + "/");
    d.push_back(rng.Chance(70) ? " -1" : " -9");
    d.push_back("  5.01 /Q1/ ;");
    if (rng.Chance(50)) d.push_back("  10.0 /F1/ ;");
    if (rng.Chance(50)) d.push_back(" 3. " + rng.Of(kPositive) + " /D9/ ;");
    d.push_back(" SENTINEL");
    built.features.insert("fit sequence");
  }
  d.push_back(" SENTINEL");
  return built;
}

// ---------------------------------------------------------------------------
// The editor on a deck, as the main dialog drives it.

class NoList : public EditorListView {
public:
  void InsertItem(int32_t, const std::string&) override {}
  void DeleteItem(int32_t) override {}
  void ReplaceItem(int32_t, const std::string&) override {}
  void Select(int32_t, bool) override {}
  void ClearSelection() override {}
};

struct Editor {
  explicit Editor(const std::string& path)
      : model(new InputFileLines(path)), store(model), count(model->LineCount()),
        commands(store, list, count, shortView, buffer) {}
  ~Editor() { delete model; }
  std::vector<std::string> Written() const { return model->LinesToWrite(count); }
  int32_t Fields(int32_t kind) const {
    return DialogChoice(kind, model->IsUpdateMode(), model->IsZembraInput(), ParameterCount(kind));
  }
  void Refresh() { model->RefreshModeFlags(count); }  // as the dialog does after every command

  InputFileLines* model;
  ModelLineStore store;
  NoList list;
  int32_t count;
  int32_t shortView = 0;
  std::vector<std::string> buffer;
  EditorCommands commands;
};

// The card of the engine's reading that begins on the file line.
const CardRead* CardOnLine(const DeckRead& read, int line) {
  for (const auto& section : read.sections)
    for (const CardRead& card : section)
      if (card.line == line) return &card;
  return nullptr;
}

// The file line that list line i begins.
int FileLineOf(Editor& e, int32_t i) {
  std::vector<std::string> slots;
  for (int32_t k = 0; k < e.count; ++k) slots.push_back(e.model->GetLine(k));
  std::vector<int32_t> slotOf;
  InputFileLines::FileLines(slots, &slotOf);
  for (size_t l = 0; l < slotOf.size(); ++l)
    if (slotOf[l] == i) return static_cast<int>(l);
  return -1;
}

// Kinds of edits, as the user makes them.
enum class Edit { kValue, kLabel, kUp, kDown, kInsert, kDelete, kPaste, kTyped, kHead };
const char* const kEditNames[] = {"a value", "a label", "up", "down", "a type button", "delete", "paste",
                                  "a line typed over", "title or indicator"};

struct Outcome {
  bool done = false;
  std::string refusal;  // the reason, when not done
  std::string what;     // the edit, for the failure report
  // A value typed into a field: where it must read back.
  int fileLine = -1;
  int field = 0;
  std::string typed;
};

bool IsCardIndex(Editor& e, int32_t i) {
  const std::string line = e.model->GetLine(i);
  return i > 1 && InputFileLines::IsCardLine(line) && e.commands.CardLines(i).size() == 1 &&
         !InputFileLines::HoldsSeveralCards(line);
}

const Shape* ShapeOf(int type, const std::string& line) {
  for (const Shape& s : kShapes) {
    if (s.type != type) continue;
    if (s.fixed.empty()) return &s;
    const ElementCard card = ElementCard::Split(line);
    if (!card.parameters.empty() && card.parameters[0] == s.fixed[0]) return &s;
  }
  return nullptr;
}

Outcome MakeEdit(Editor& e, Edit edit, Random& rng) {
  Outcome out;
  auto pick = [&](auto accept) {
    std::vector<int32_t> at;
    for (int32_t i = 0; i < e.count; ++i)
      if (accept(i)) at.push_back(i);
    return at.empty() ? -1 : at[rng.Below(at.size())];
  };
  auto refused = [&](const EditorNotice& notice) {
    if (notice) out.refusal = notice.text.empty() ? "(a notice without a text)" : notice.text;
    out.done = !notice;
    return out;
  };
  switch (edit) {
    case Edit::kValue:
    case Edit::kLabel: {
      const int32_t i = pick([&](int32_t k) {
        if (!IsCardIndex(e, k)) return false;
        const std::string line = e.model->GetLine(k);
        const ElementCard card = ElementCard::Split(line);
        const Shape* shape = ShapeOf(card.typeCode, line);
        return shape && (edit == Edit::kLabel ? card.typeCode != 15 : !shape->freeFields.empty());
      });
      if (i < 0) return out;
      const std::string line = e.model->GetLine(i);
      ElementCard card = ElementCard::Split(line);
      const ElementFields shown = card.Fields(static_cast<size_t>(e.Fields(card.typeCode)));
      ElementFields typed = shown;
      if (edit == Edit::kLabel) {
        typed.label = rng.Of(kLabels);
      } else {
        const Shape* shape = ShapeOf(card.typeCode, line);
        out.field = rng.Of(shape->freeFields);
        if (static_cast<size_t>(out.field) > typed.values.size() || shown.values[out.field - 1].empty()) return out;
        // Mostly the shape's own values; now and then a form some reader refuses.
        out.typed = TypedValue(*shape->domain, rng);
        typed.values[out.field - 1] = out.typed;
      }
      out.what = std::string(edit == Edit::kLabel ? "label" : "field " + std::to_string(out.field)) + " of '" +
                 line + "' typed '" + (edit == Edit::kLabel ? typed.label : out.typed) + "'";
      // The element dialog: what its fields would not give the readers keeps
      // it open with the reason; then the card where it goes.
      int32_t field = 0;
      const std::string problem = card.Problem(shown, typed, &field);
      if (!problem.empty()) return out.refusal = problem, out;
      const std::string composed = card.Compose(shown, typed);
      out.fileLine = FileLineOf(e, i);
      if (EditorNotice notice = e.commands.TryReplaceLine(i, composed)) return refused(notice);
      return refused(e.commands.ReplaceLine(i, composed));
    }
    case Edit::kUp:
    case Edit::kDown: {
      const int32_t i = pick([&](int32_t k) { return IsCardIndex(e, k); });
      if (i < 0) return out;
      out.what = std::string(edit == Edit::kUp ? "Up" : "Down") + " on '" + e.model->GetLine(i) + "'";
      return refused(edit == Edit::kUp ? e.commands.MoveUp({i}) : e.commands.MoveDown({i}));
    }
    case Edit::kInsert: {
      // (A repeat code's template opens a block the user closes with a card
      // of its own: the deck between the two is the user's.)
      static const int kButtons[] = {1, 3, 4, 5, 7, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 50};
      const int type = kButtons[rng.Below(sizeof kButtons / sizeof kButtons[0])];
      const int32_t i = pick([&](int32_t k) { return k > 0; });
      const bool before = rng.Chance(50);
      out.what = "type button " + std::to_string(type) + (before ? " before '" : " after '") + e.model->GetLine(i) + "'";
      int32_t position = 0;
      if (EditorNotice notice = e.commands.InsertPosition({i}, EditorCommands::Source::kTypeButton, before, &position))
        return refused(notice);
      if (EditorNotice notice = e.commands.ElementsFit(position)) return refused(notice);
      const std::string card = e.model->ElementTemplate(type);
      if (EditorNotice notice = e.commands.TryInsertLine(position, card)) return refused(notice);
      return refused(e.commands.InsertLine(position, card));
    }
    case Edit::kDelete: {
      const int32_t i = pick([&](int32_t k) { return IsCardIndex(e, k); });
      if (i < 0) return out;
      out.what = "Delete of '" + e.model->GetLine(i) + "'";
      return refused(e.commands.Delete({i}, rng.Chance(50)));
    }
    case Edit::kPaste: {
      // A card of the beam line (a fit sequence's update card names a card
      // of the beam line: in it, it would be a card without its values).
      int32_t basicEnd = 0;
      while (basicEnd < e.count && !InputFileLines::IsSentinelLine(e.model->GetLine(basicEnd))) ++basicEnd;
      const int32_t from = pick([&](int32_t k) { return k < basicEnd && IsCardIndex(e, k); });
      const int32_t to = pick([&](int32_t k) { return k > 0; });
      if (from < 0) return out;
      const bool before = rng.Chance(50);
      out.what = "'" + e.model->GetLine(from) + (before ? "' pasted before '" : "' pasted after '") +
                 e.model->GetLine(to) + "'";
      if (EditorNotice notice = e.commands.Copy({from})) return refused(notice);
      return refused(e.commands.Paste({to}, before));
    }
    case Edit::kTyped: {
      // The raw-line dialog: a card's value retyped in another form.
      auto firstFree = [&](int32_t k) {
        const std::string text = e.model->GetLine(k);
        const ElementCard split = ElementCard::Split(text);
        const Shape* shape = ShapeOf(split.typeCode, text);
        return shape && !split.parameters.empty() && !shape->freeFields.empty() && shape->freeFields[0] == 1 ? shape
                                                                                                           : nullptr;
      };
      const int32_t i = pick([&](int32_t k) { return IsCardIndex(e, k) && firstFree(k); });
      if (i < 0) return out;
      std::string line = e.model->GetLine(i);
      const ElementCard card = ElementCard::Split(line);
      const Shape* shape = firstFree(i);
      const std::string& old = card.parameters[0];
      const size_t code = line.find_first_not_of(' ');
      const size_t at = line.find(" " + old, line.find(' ', code));
      if (at == std::string::npos || card.typeCode == 15) return out;
      const std::string typed = TypedValue(*shape->domain, rng);
      line.replace(at + 1, old.size(), typed);
      out.what = "line typed as '" + line + "'";
      return refused(e.commands.ReplaceLine(i, line));
    }
    case Edit::kHead: {
      // (A ray count makes the deck one for the ray-tracing program, which
      // the engine does not run.)
      static const std::vector<std::string> kHeads = {" -1", " 0", "-9", "no title", " /open", "/T2/",
                                                      " /T/ 0", "'Quads'", "(no title)"};
      const std::string& text = rng.Of(kHeads);
      const int32_t i = text.find_first_of("/'n") != std::string::npos ? 0 : 1;
      out.what = "line " + std::to_string(i + 1) + " typed as '" + text + "'";
      return refused(e.commands.ReplaceLine(i, text));
    }
  }
  return out;
}

TEST(EditorDeckProperty, EditedDecksReadTheSameInEveryReader) {
  fixtures::TempFile file("PROPERTY.DAT");
  // The same decks on every run; OSTREL_PROPERTY_SEED=n looks at others.
  const char* seed = std::getenv("OSTREL_PROPERTY_SEED");
  Random rng{seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 0)) | 1u : 0x2545F491u};
  std::map<std::string, int> covered;     // deck features read alike before edits
  std::map<std::string, int> editsDone;   // edit kinds done, and refused
  int decks = 0;
  for (int round = 0; round < 400; ++round) {
    const BuiltDeck built = BuildDeck(rng);
    const Reading original = ReadEveryWay(built.lines);
    if (!original.alike) continue;  // a deck the readers do not read alike is no one's to keep so
    ++decks;
    for (const std::string& f : built.features) ++covered[f];
    file.Write(textfile::ToWindowsText(built.lines));
    Editor editor(file.path());
    ASSERT_GT(editor.count, 0);
    // A line the reading cut is saved only on Yes to the question that names it.
    if (editor.model->LinesLostOnReading() > 0) {
      ++covered["line cut on reading"];
      continue;
    }
    if (!editor.model->LinesKeptAside().empty()) ++covered["lines kept aside"];
    std::vector<std::string> before = editor.Written();
    ASSERT_EQ(before, built.lines) << "a deck read whole is written as it was";
    for (int step = 0; step < 6; ++step) {
      const Edit edit = static_cast<Edit>(rng.Below(9));
      const Outcome outcome = MakeEdit(editor, edit, rng);
      editor.Refresh();
      const std::vector<std::string> after = editor.Written();
      const std::string context = std::string("edit: ") + kEditNames[static_cast<int>(edit)] + ": " + outcome.what +
                                  "\n==== before ====\n" + Listed(before) + "==== written ====\n" + Listed(after);
      if (!outcome.done) {
        // Refused (or nothing to do): with its reason, nothing changed.
        if (!outcome.what.empty()) {
          EXPECT_FALSE(outcome.refusal.empty()) << context;
          ++editsDone[std::string(kEditNames[static_cast<int>(edit)]) + " refused"];
        }
        ASSERT_EQ(after, before) << context;
        continue;
      }
      ++editsDone[kEditNames[static_cast<int>(edit)]];
      const Reading now = ReadEveryWay(after);
      // Where the user puts a pole face or a repeat block's end is the
      // user's: the engine's beam line then tells (no editor rule of
      // optics). Such a deck is edited no further here.
      const bool placement = edit == Edit::kUp || edit == Edit::kDown || edit == Edit::kInsert ||
                             edit == Edit::kPaste || edit == Edit::kDelete;
      if (!now.alike && placement && now.engine.why.compare(0, 18, "engine's beam line") == 0 &&
          (now.why.find("pole face") != std::string::npos || now.why.find("repeat") != std::string::npos ||
           now.why.find("'9. 0.'") != std::string::npos)) {
        ++editsDone["the user's placement"];
        break;
      }
      ASSERT_TRUE(now.alike) << now.why << "\n" << context;
      if (outcome.fileLine >= 0 && !outcome.typed.empty()) {
        // The value typed reads back as itself in both readers.
        double value = 0;
        ASSERT_TRUE(numbers::ParseNumber(outcome.typed, &value));
        const CardRead* card = CardOnLine(now.engine, outcome.fileLine);
        ASSERT_NE(card, nullptr) << context;
        ASSERT_GE(card->values.size(), static_cast<size_t>(outcome.field)) << context;
        EXPECT_EQ(card->values[static_cast<size_t>(outcome.field - 1)], static_cast<float>(value)) << context;
      }
      // Moves keep the cards, only their order changes.
      if (edit == Edit::kUp || edit == Edit::kDown) {
        auto types = [](const DeckRead& r) {
          std::multiset<int> t;
          for (const CardRead& c : r.sections[0]) t.insert(c.type);
          return t;
        };
        EXPECT_EQ(types(now.engine), types(ReadEveryWay(before).engine)) << context;
      }
      before = after;
    }
  }
  // Every shape and feature of the table was in a deck the readers read
  // alike, and every kind of edit was both done and refused.
  for (const Shape& shape : kShapes) EXPECT_GT(covered[shape.name], 0) << shape.name;
  for (const char* feature : {"state before the beam card", "state after the beam card", "state inside a repeat block",
                              "repeat block", "pole faces", "card over two lines", "fit sequence", "width 80",
                              "width 131", "width 132", "width 133", "width 135", "width 136", "width 160",
                              "line cut on reading", "long deck", "lines kept aside"})
    EXPECT_GT(covered[feature], 0) << feature;
  for (const char* edit : kEditNames) EXPECT_GT(editsDone[edit], 0) << edit;
  for (const char* edit : {"a value", "a label", "up", "down", "a type button", "delete", "paste", "a line typed over",
                           "title or indicator"})
    EXPECT_GT(editsDone[std::string(edit) + " refused"], 0) << edit << " refused";
  EXPECT_GT(decks, 200);
}

}  // namespace
