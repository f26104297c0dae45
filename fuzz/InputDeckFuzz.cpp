// The framework's deck editor on a fuzzed deck: every change kind on a fresh
// object, with output rows from the input behind a "=ROWS=" line (each row
// offered to all three tables), the element lookup, and the rewrite, which
// must read back as the very lines the editor holds. A deck that both the
// deck library's and the engine's readers read alike must be written so that
// it reads again in both (WrittenDeckCheck), and a deck that the engine
// reads must read again with every card as it was, save the values the
// operation changes on the cards of its types.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "DeckChangeDialogue.h"
#include "EngineDeckReader.h"
#include "FuzzScratch.h"
#include "InputDeck.h"
#include "TextFile.h"
#include "WrittenDeckCheck.h"

namespace {
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// A fuzzed row as a row of the table: its first word the name, its second
// the label (the initial beam's: the value), its first number the value, in
// the unit class the table gives it.
InputDeck::OutputRow RowOf(InputDeck::OutputTable table, const std::string& text) {
  InputDeck::OutputRow row;
  row.text = text;
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    const size_t begin = text.find_first_not_of(" \t", at);
    if (begin == std::string::npos) break;
    const size_t end = std::min(text.find_first_of(" \t", begin), text.size());
    words.push_back(text.substr(begin, end - begin));
    at = end;
  }
  if (!words.empty()) row.name = words[0];
  const bool beam = table == InputDeck::OutputTable::InitialBeam;
  if (!beam && words.size() > 1) row.label = words[1];
  for (size_t w = beam ? 1 : 2; w < words.size(); ++w) {
    char* end = nullptr;
    const float v = std::strtof(words[w].c_str(), &end);
    if (end != words[w].c_str()) {
      row.value = v;
      break;
    }
  }
  row.card = beam ? 0 : -1;
  row.unit = "kG";
  if (table == InputDeck::OutputTable::Quads && row.name != "*E-QUAD*") row.unitClass = units::kField;
  if (table == InputDeck::OutputTable::Elements) row.unitClass = units::kLength;
  if (beam) {
    static const struct {
      const char* name;
      int unitClass, perClass;
    } kBeam[] = {{"x", units::kX, 0},  {"x'", units::kXp, 0}, {"y", units::kY, 0},
                 {"y'", units::kYp, 0}, {"dp/p", units::kDp, 0}, {"p", units::kMomentum, 0},
                 {"R16", units::kX, units::kDp}, {"R26", units::kXp, units::kDp}};
    for (const auto& b : kBeam)
      if (row.name == b.name) row.unitClass = b.unitClass, row.perClass = b.perClass;
  }
  return row;
}

// The element dialog's field for the first Q1 of the deck.
InputDeck::ElementChange FieldForQ1(float newField) {
  InputDeck::ElementChange change;
  change.type = 5;
  change.length = 0.2f;
  change.newField = newField;
  change.fourth = 5.0f;
  change.label = "Q1";
  return change;
}

const char kProgram[] = "the framework's deck editor";

void Check(bool condition) {
  if (!condition) std::abort();
}

// The values (by index) each change kind may change on a card of the type;
// the element lookup below changes a quadrupole's field in every kind.
bool MayChangeValue(int32_t kind, int type, size_t index) {
  if (type == 5 && index == 1) return true;
  switch (kind) {
    case 0: return (type == 18 || type == 19) && index == 1;
    case 1:
      return (type == 1 && (index <= 3 || index == 5 || index == 6)) || (type == 12 && (index == 0 || index == 5)) ||
             (type == 14 && index == 5);
    case 2: return (type == 3 || type == 4 || type == 5 || type == 18 || type == 19) && index == 0;
    default: return ((type == 4 || type == 18 || type == 19) && index == 1) || (type == 1 && index == 6);
  }
}

bool EngineReads(const std::string& bytes, kalv::Deck* deck) {
  kalv::DeckError error;
  return kalv::EngineDeckReader::Parse(textfile::SplitLines(textfile::FromWindowsText(bytes)), *deck, error);
}

// Every card of a deck the engine read is there again, as it was: its type
// field, label, unit name and value count, and each value the kind does not
// change as the same number (a card rebuilt whole keeps a value's own text
// where the value form would read back as another one; a value that is not
// zero never comes back as zero).
void RequireCardsKept(int32_t kind, const std::string& before, const std::string& after) {
  kalv::Deck read, written;
  if (!EngineReads(before, &read)) return;
  if (!EngineReads(after, &written))
    fuzz::PropertyFails(kProgram, "change kind " + std::to_string(kind) + ": the engine no longer reads the deck",
                        before, after);
  auto fail = [&](const std::string& what, const kalv::DeckCard& card) {
    fuzz::PropertyFails(kProgram, "change kind " + std::to_string(kind) + ", the card of line " +
                                      std::to_string(card.line) + ": " + what,
                        before, after);
  };
  if (read.sections.size() != written.sections.size())
    fuzz::PropertyFails(kProgram, "change kind " + std::to_string(kind) + ": sections changed", before, after);
  for (size_t s = 0; s < read.sections.size(); ++s) {
    const auto& was = read.sections[s].cards;
    const auto& now = written.sections[s].cards;
    if (was.size() != now.size() || read.sections[s].title != written.sections[s].title)
      fuzz::PropertyFails(kProgram, "change kind " + std::to_string(kind) + ": a sequence changed", before, after);
    for (size_t c = 0; c < was.size(); ++c) {
      const kalv::DeckCard& a = was[c];
      const kalv::DeckCard& b = now[c];
      if (a.typeField != b.typeField || a.label != b.label || a.unitName != b.unitName ||
          a.values.size() != b.values.size() || a.vary != b.vary)
        fail("another card now", a);
      for (size_t i = 0; i < a.values.size(); ++i) {
        if (!a.switchedOff && MayChangeValue(kind, a.type, i)) continue;
        if (static_cast<float>(b.values[i]) != static_cast<float>(a.values[i])) {
          char text[96];
          std::snprintf(text, sizeof text, "value %zu, %.9g, read back as %.9g", i + 1, a.values[i], b.values[i]);
          fail(text, a);
        }
      }
    }
  }
}
}  // namespace

// Every deck write waits for the disk (the replace helper syncs it); a
// scratch folder in memory makes that wait nothing and keeps the target fast.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  struct stat shm {};
  const char* tmp = std::getenv("TMPDIR");
  if ((!tmp || !*tmp) && stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode)) setenv("TMPDIR", "/dev/shm", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string rowsText;
  size_t mark = input.find("=ROWS=");
  if (mark != std::string::npos) {
    rowsText = input.substr(mark + 6);
    input.resize(mark);
  }
  const std::vector<std::string> rows = Split(rowsText);
  const std::string path = scratch.PathOf("FOR001.DAT");

  for (int32_t kind = 0; kind < InputDeck::kChangeKinds; ++kind) {
    scratch.Write("FOR001.DAT", input);
    InputDeck deck(path);
    const int32_t count = deck.GetLineCount();
    const int32_t cards = static_cast<int32_t>(deck.GetCards().size());
    std::vector<size_t> next(3, 0);
    deck.SetOutputRows([&](InputDeck::OutputTable table, InputDeck::OutputRow* row) {
      size_t& at = next[static_cast<size_t>(table)];
      if (at >= rows.size()) return false;
      *row = RowOf(table, rows[at++]);
      return true;
    });
    if (kind == 3) {
      float p = deck.FindMomentum();
      deck.SetNewMomentum(p * 2.0f + 0.5f);
    }
    std::string report;
    int32_t calls = 0;
    while (deck.ApplyNextChange(kind, &report) == 1) Check(++calls <= cards + 2 * static_cast<int32_t>(rows.size()) + 3);
    Check(deck.GetLineCount() == count);
    deck.ChangeElementValue(FieldForQ1(1.5f));
    Check(deck.WriteDeck());
    InputDeck again(path);
    Check(again.GetLineCount() == count);
    for (int32_t i = 0; i < count; ++i) Check(again.GetLine(i) == deck.GetLine(i));
    const std::string written = scratch.Read("FOR001.DAT");
    // A refused scaling is written all the same here: the refusal is the
    // dialogue's, and what the deck holds must still be sound.
    fuzz::RequireReadsBack(kProgram, input, written);
    RequireCardsKept(kind, input, written);
  }

  // The plot's element dialog's road: one field at once, with another
  // program's save seen before the write.
  for (bool otherSaves : {false, true}) {
    scratch.Write("FOR001.DAT", input);
    InputDeck deck(path);
    if (otherSaves) scratch.Write("FOR001.DAT", input + "\n");
    bool asked = false;
    const FieldChange change = ChangeFieldAndWrite(deck, FieldForQ1(2.5f), [&] {
      asked = true;
      return false;
    }, nullptr);
    const std::string onDisk = scratch.Read("FOR001.DAT");
    if (change == FieldChange::Written) {
      Check(!otherSaves);
      fuzz::RequireReadsBack(kProgram, input, onDisk);
    } else {
      Check(change != FieldChange::NotWritten);
      Check(onDisk == (otherSaves ? input + "\n" : input));
      Check(asked == (change == FieldChange::Kept));
    }
  }
  return 0;
}
