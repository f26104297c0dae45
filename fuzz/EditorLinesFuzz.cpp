// The graphical editor's line model on a fuzzed deck: reading and
// classifying, every per-line query, the templates, the electrostatic
// switches, and writing back. A deck that lost nothing on reading is
// written back line for line: read, write, read again gives the same slots.
//
// Then the edits a user makes through the main dialog's commands and the
// element, line and raw-line dialogs (their rules: ElementCard,
// EditorCommands), driven by the bytes after a "=EDITS=" line: OK with no
// change, OK with a value or the label changed, a comment copied and pasted,
// a comment deleted, an element inserted from its type button's template.
// Whenever the input deck reads without error (WrittenDeckCheck), the deck
// then written must read without error too, and every line the edits did not
// touch must be written as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "EditorCommands.h"
#include "ElementCard.h"
#include "FuzzScratch.h"
#include "InputFileLines.h"
#include "ModelLineStore.h"
#include "TextFile.h"
#include "TypeCatalogue.h"
#include "WrittenDeckCheck.h"

namespace {

void Check(bool condition, const std::string& what = "") {
  if (condition) return;
  if (!what.empty()) std::fprintf(stderr, "editor_lines: %s\n", what.c_str());
  std::abort();
}

void Exercise(InputFileLines& model) {
  const int32_t count = model.LineCount();
  Check(count >= 0 && count <= InputFileLines::kSlotCount);
  for (int32_t i = 0; i < count; ++i) {
    std::string line = model.GetLine(i);
    Check(line.size() <= InputFileLines::kSlotLength);
    std::string display;
    int32_t kind = model.ClassifyLine(line, display, i & 1, (i >> 1) & 1);
    Check(kind >= InputFileLines::kEmpty);
    Check(display.size() <= InputFileLines::kDisplayLength);
    Check(model.GetDisplayText(i).size() <= InputFileLines::kDisplayLength);
    std::string label;
    Check(model.ExtractLabel(line, label) == static_cast<int32_t>(label.size()));
    for (int32_t zembra = 0; zembra <= 1; ++zembra) {
      std::string shortText = model.ShortText(i, zembra);
      InputFileLines::TypeFromShortName(shortText);
      int32_t cell = TypeIconCell(kind, zembra, model.IsUpdateMode(), line.size() & 1);
      Check(cell >= 0 && cell < kIconCells);
      for (int32_t p = 0; p <= ParameterCount(kind) + 1; ++p)
        ParameterLabel(kind, p, model.IsUpdateMode(), model.IsBendAngleMode(), zembra,
                       model.ElectrostaticQuadFlag(), model.ElectrostaticPrismFlag(), display);
      DialogChoice(kind, model.IsUpdateMode(), zembra, ParameterCount(kind));
      VaryDigitCount(kind, zembra);
    }
    model.GetLine(i, static_cast<int32_t>(line.size() / 2));
  }
  model.ElectrostaticQuadModeAt(count);
  model.ElectrostaticPrismModeAt(count);
}

// KV_FUZZ_TRANSCRIPT=1 tells each edit made (for replaying a finding).
bool Transcript() {
  static const bool on = std::getenv("KV_FUZZ_TRANSCRIPT") != nullptr;
  return on;
}

void Tell(const char* what, int32_t line, const std::string& text = "") {
  if (Transcript()) std::fprintf(stderr, "edit: %s at line %d %s\n", what, static_cast<int>(line), text.c_str());
}

// The list box as the commands see it: nothing to show.
class NoList : public EditorListView {
public:
  void InsertItem(int32_t, const std::string&) override {}
  void DeleteItem(int32_t) override {}
  void ReplaceItem(int32_t, const std::string&) override {}
  void Select(int32_t, bool) override {}
  void ClearSelection() override {}
};

// The edit bytes, read one at a time (0 past their end).
struct EditBytes {
  std::string bytes;
  size_t at = 0;
  bool More() const { return at < bytes.size(); }
  uint8_t Next() { return at < bytes.size() ? static_cast<uint8_t>(bytes[at++]) : 0; }
};

// What the user types into a value field: a number the readers take.
std::string TypedNumber(EditBytes& in) {
  static const char* const kForms[] = {"%d.", "%d.5", "-%d.25", "0.%d", "%dE2", "%d"};
  char text[32];
  std::snprintf(text, sizeof text, kForms[in.Next() % 6], in.Next() % 100);
  return text;
}

// And into the label field: one to four letters and digits.
std::string TypedLabel(EditBytes& in) {
  static const char kChars[] = "ABCDQ0123456789";
  std::string label;
  const size_t length = 1 + in.Next() % 4;
  for (size_t i = 0; i < length; ++i) label += kChars[in.Next() % (sizeof kChars - 1)];
  return label;
}

bool HasElementDialog(int32_t kind) { return (kind >= 1 && kind <= 30) || (kind >= 50 && kind <= 53) || kind == 60; }

// Types whose values are plain numbers of any size: a changed value there is
// a change a user may make without breaking the card.
bool FreeValues(int32_t kind) {
  switch (kind) {
    case 2: case 3: case 4: case 5: case 7: case 11: case 12: case 18: case 19: case 20: case 21: return true;
    default: return false;
  }
}

// A session of edits over the model, as the main dialog runs them.
class Session {
public:
  Session(InputFileLines*& model, int32_t lines)
      : store(model), model(model), lineCount(lines), commands(store, list, lineCount, shortView, buffer) {
    for (int32_t i = 0; i < lines; ++i) origin.push_back(i);
  }

  int32_t LineCount() const { return lineCount; }
  // The slot's line in the read deck, -1 for a line an edit made or changed.
  const std::vector<int32_t>& Origins() const { return origin; }

  void Run(EditBytes& in) {
    for (int step = 0; step < 24 && in.More() && lineCount > 0; ++step) {
      Survey();
      const uint8_t op = in.Next() % 6;
      // Each edit picks among the lines it can be made on, so few bytes reach
      // every kind of line.
      switch (op) {
        case 0: OkUnchanged(Pick(in, [](int32_t) { return true; })); break;
        case 1:
        case 2: OkWithAChange(Pick(in, [this](int32_t i) { return FreeValues(Kind(i)); }), in, op == 2); break;
        case 3: {
          // A comment closed on its line: one the user left open (" ; (note")
          // is taken in by the readers only at the end of a card line.
          const int32_t from = Pick(in, [this](int32_t i) {
            const std::string line = model->GetLine(i);
            return Kind(i) == InputFileLines::kComment && line.find(')') != std::string::npos;
          });
          // Between cards: no reader takes a comment inside a card.
          const int32_t after = Pick(in, [this](int32_t i) {
            return (Kind(i) > 0 || Kind(i) == InputFileLines::kComment) && BetweenCards(i);
          });
          CopyAndPasteComment(from, after);
          break;
        }
        case 4: DeleteComment(Pick(in, [this](int32_t i) { return Kind(i) == InputFileLines::kComment; })); break;
        case 5: InsertElement(Pick(in, [this](int32_t i) { return Kind(i) > 0; }), in); break;
      }
    }
  }

private:
  // One of the lines that pass the test (by the next byte), or -1.
  template <class Test>
  int32_t Pick(EditBytes& in, Test test) {
    std::vector<int32_t> lines;
    for (int32_t i = 0; i < lineCount; ++i)
      if (test(i)) lines.push_back(i);
    const uint8_t b = in.Next();
    return lines.empty() ? -1 : lines[b % lines.size()];
  }
  // The lines as a step finds them (one pass, so a long deck stays fast):
  // each line's kind, where the basic sequence ends, and whether a card ends
  // at the line (or before the comments there).
  void Survey() {
    kinds.assign(static_cast<size_t>(lineCount), 0);
    between.assign(static_cast<size_t>(lineCount), false);
    firstSentinel = lineCount;
    bool closed = true;
    for (int32_t i = 0; i < lineCount; ++i) {
      const std::string line = model->GetLine(i);
      std::string text;
      kinds[static_cast<size_t>(i)] = model->ClassifyLine(line, text, 0, 0);
      if (firstSentinel == lineCount && line.find("SENTINEL") != std::string::npos) firstSentinel = i;
      if (kinds[static_cast<size_t>(i)] != InputFileLines::kComment) closed = !InputFileLines::IsOpenCardLine(line);
      between[static_cast<size_t>(i)] = closed;
    }
  }
  int32_t Kind(int32_t i) const { return kinds[static_cast<size_t>(i)]; }
  bool BetweenCards(int32_t i) const { return between[static_cast<size_t>(i)]; }
  // The basic sequence's lines: after the indicator, before the first
  // SENTINEL.
  bool InBasicSequence(int32_t i) const { return i >= 2 && i < firstSentinel; }
  int32_t Fields(int32_t kind) {
    return DialogChoice(kind, model->IsUpdateMode(), model->IsZembraInput(), ParameterCount(kind));
  }

  // Edit, then OK with nothing changed: the element dialog, the line dialog
  // of a card over several lines, or the raw-line dialog.
  void OkUnchanged(int32_t i) {
    if (i < 0) return;
    const EditorCommands::Selection card = commands.CardLines(i);
    if (card.size() >= 2) {
      std::string joined;
      if (!commands.JoinLines(card, &joined)) commands.ReplaceLines(card, joined);
      Tell("OK on the lines of a card", i);
      return;
    }
    const std::string line = model->GetLine(i);
    const int32_t kind = Kind(i);
    if (kind > 0 && HasElementDialog(kind)) {
      ElementCard split = ElementCard::Split(line);
      ElementFields shown = split.Fields(static_cast<size_t>(Fields(kind)));
      const std::string composed = split.Compose(shown, shown);
      Check(composed == line, "OK without a change altered \"" + line + "\" to \"" + composed + "\"");
      if (!composed.empty()) commands.ReplaceLine(i, composed);
      Tell("OK in the element dialog", i);
    } else if (kind <= 0) {
      commands.ReplaceLine(i, line);
      Tell("OK in the raw-line dialog", i);
    }
  }

  // Edit of a one-line card of plain numbers, a field changed, OK.
  void OkWithAChange(int32_t i, EditBytes& in, bool label) {
    if (i < 0 || commands.CardLines(i).size() != 1) return;
    const int32_t kind = Kind(i);
    if (!FreeValues(kind) || !InBasicSequence(i)) return;
    ElementCard split = ElementCard::Split(model->GetLine(i));
    ElementFields shown = split.Fields(static_cast<size_t>(Fields(kind)));
    ElementFields edited = shown;
    if (label) {
      edited.label = TypedLabel(in);
    } else {
      if (shown.values.empty()) return;
      const size_t field = in.Next() % shown.values.size();
      if (shown.values[field].empty()) return;  // a value typed into an empty field may pass the type's count
      edited.values[field] = TypedNumber(in);
    }
    Replace(i, split.Compose(shown, edited));
  }

  void Replace(int32_t i, const std::string& line) {
    if (line.size() > EditorCommands::kLineLength) return;  // the editor would cut it: no user's plain edit
    commands.ReplaceLine(i, line);
    origin[static_cast<size_t>(i)] = -1;
    Tell("changed", i, line);
  }

  // A comment (a line of its own or one split off a card) copied, pasted
  // after a card or comment line of the basic sequence.
  void CopyAndPasteComment(int32_t from, int32_t after) {
    if (from < 0 || after < 0) return;
    if (Kind(from) != InputFileLines::kComment || !InBasicSequence(from) || !InBasicSequence(after)) return;
    const int32_t afterKind = Kind(after);
    if (afterKind <= 0 && afterKind != InputFileLines::kComment) return;
    if (commands.Copy({from})) return;
    if (commands.Paste({after}, false)) return;
    origin.insert(origin.begin() + after + 1, -1);
    Tell("comment pasted after", after, model->GetLine(from));
  }

  void DeleteComment(int32_t i) {
    if (i < 0) return;
    // A comment of its own line; one split off a card is part of its line.
    const std::string line = model->GetLine(i);
    // Only between the cards: the first line is the title to the readers
    // whatever it holds, "(" or not.
    if (Kind(i) != InputFileLines::kComment || line.compare(0, 2, "_(") == 0 || !InBasicSequence(i)) return;
    if (commands.Delete({i}, false)) return;
    origin.erase(origin.begin() + i);
    Tell("comment deleted", i);
  }

  // A type button with the line selected (After): its template, OK.
  void InsertElement(int32_t i, EditBytes& in) {
    if (i < 0) return;
    if (!InBasicSequence(i) || Kind(i) <= 0 || commands.CardLines(i).back() != i) return;
    // The line after must not be a continuation of line i.
    if (i + 1 < lineCount && model->GetLine(i + 1).compare(0, 2, "_(") == 0) return;
    const TypeButton& button = TypeButtons[in.Next() % 34];
    // The engine reads Kalvion decks only, so the deck is one, though the
    // editor may take a lone integer among its first lines for a ray count
    // and offer the Zembra types too; those would not read.
    if (!IsTypeButtonEnabled(button.id, model->IsZembraInput()) || !IsTypeButtonEnabled(button.id, 0)) return;
    const std::string card = model->ElementTemplate(button.typeCode);
    if (card.empty() || commands.RoomFor(1)) return;
    commands.InsertLine(i + 1, card);
    origin.insert(origin.begin() + i + 1, -1);
    Tell("inserted after", i, card);
  }

  ModelLineStore store;
  InputFileLines*& model;
  NoList list;
  int32_t lineCount;
  int32_t shortView = 0;
  std::vector<std::string> buffer;
  EditorCommands commands;
  std::vector<int32_t> origin;
  std::vector<int32_t> kinds;
  std::vector<bool> between;
  int32_t firstSentinel = 0;
};

void EditAndWrite(const std::string& deck, const std::string& edits) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  // The property holds for a deck both readers read, and read alike.
  if (!fuzz::ReadersAgree(deck)) {
    if (Transcript()) {
      std::string why;
      if (fuzz::DeckReadsBack(deck, &why)) why = "the readers see it differently";
      std::fprintf(stderr, "no edits: %s\n", why.c_str());
    }
    return;
  }
  scratch.Write("FOR001.DAT", deck);
  InputFileLines* model = new InputFileLines(scratch.PathOf("FOR001.DAT"));
  if (model->LinesLostOnReading() != 0 || model->LineCount() == 0) {
    delete model;
    return;
  }
  std::vector<std::string> read;
  for (int32_t i = 0; i < model->LineCount(); ++i) read.push_back(model->GetLine(i));

  Session session(model, model->LineCount());
  EditBytes in{edits};
  session.Run(in);

  const std::string written = textfile::ToWindowsText(model->LinesToWrite(session.LineCount()));
  fuzz::RequireReadsBack("editor_lines", deck, written);
  for (int32_t i = 0; i < session.LineCount(); ++i) {
    const int32_t from = session.Origins()[static_cast<size_t>(i)];
    if (from >= 0 && model->GetLine(i) != read[static_cast<size_t>(from)])
      fuzz::PropertyFails("editor_lines", "an untouched line changed: \"" + read[static_cast<size_t>(from)] + "\"",
                          deck, written);
  }
  // With nothing but unchanged OKs the deck is written byte for byte.
  bool untouched = session.LineCount() == static_cast<int32_t>(read.size());
  for (int32_t i = 0; untouched && i < session.LineCount(); ++i) untouched = session.Origins()[static_cast<size_t>(i)] == i;
  if (untouched) {
    std::vector<std::string> in1, in2;
    in1 = textfile::SplitLines(textfile::FromWindowsText(deck));
    in2 = textfile::SplitLines(textfile::FromWindowsText(written));
    if (in1 != in2) fuzz::PropertyFails("editor_lines", "unchanged OKs changed the deck", deck, written);
  }
  delete model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string deck, edits;
  fuzz::SplitInput(input, "\n=EDITS=\n", &deck, &edits);

  scratch.Write("FOR001.DAT", deck);
  InputFileLines model(scratch.PathOf("FOR001.DAT"));
  std::vector<std::string> before;
  for (int32_t i = 0; i < model.LineCount(); ++i) before.push_back(model.GetLine(i));
  const bool whole = model.LinesLostOnReading() == 0;

  scratch.Remove("OUT.DAT");
  // What WriteInputFile writes, without waiting for the disk on every input.
  Check(textfile::WriteLines(scratch.PathOf("OUT.DAT"), model.LinesToWrite(model.LineCount()), nullptr,
                             textfile::Durability::Volatile));
  if (whole && model.LineCount() > 0) {
    // Written back, the deck reads as the same lines.
    std::vector<std::string> in, out;
    Check(textfile::ReadLines(scratch.PathOf("FOR001.DAT"), in));
    Check(textfile::ReadLines(scratch.PathOf("OUT.DAT"), out));
    Check(in == out);
    InputFileLines again(scratch.PathOf("OUT.DAT"));
    Check(again.LineCount() == model.LineCount());
    for (int32_t i = 0; i < again.LineCount(); ++i) Check(again.GetLine(i) == before[i]);
  }

  Exercise(model);
  for (int32_t code = -2; code <= 62; ++code) model.ElementTemplate(code);
  int32_t fresh = model.NewFileTemplate();
  Check(fresh == 7 || fresh == 9);
  Exercise(model);

  EditAndWrite(deck, edits);
  return 0;
}
