// The graphical editor's line model on a fuzzed deck: reading and
// classifying, every per-line query, the templates, the electrostatic
// switches, and writing back. A deck that lost nothing on reading is
// written back line for line: read, write, read again gives the same slots.
//
// Then the edits a user makes through the main dialog's commands and the
// element, line and raw-line dialogs (their rules: ElementCard,
// EditorCommands), driven by the bytes after a "=EDITS=" line, anywhere in
// the deck: OK with no change; OK with values or the label changed (the
// special parameter switches among them; a card may grow past a line); the
// line dialog on a card over several lines; a card or comment copied and
// pasted, cut and pasted, deleted, moved up or down, alone or several at
// once; a whole sequence copied and pasted; several lines edited unchanged;
// lines typed (comments closed or left open, a card again), a comment typed
// over a comment line; an element from a type button's template. Values
// are typed in forms some reader does not take too. Whenever the input deck
// reads without error and alike in both readers (WrittenDeckCheck), the
// deck then written must too, and every line the edits did not touch must
// be written as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <algorithm>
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

// KV_FUZZ_TRANSCRIPT=1 tells each edit made (for replaying a finding);
// KV_FUZZ_TRANSCRIPT=lines also lists the lines after each edit.
bool Transcript() {
  static const bool on = std::getenv("KV_FUZZ_TRANSCRIPT") != nullptr;
  return on;
}
bool TranscriptLines() {
  static const bool on = Transcript() && std::string(std::getenv("KV_FUZZ_TRANSCRIPT")) == "lines";
  return on;
}

void Tell(const char* what, int32_t line, const std::string& text = "") {
  if (Transcript()) std::fprintf(stderr, "edit: %s at line %d %s\n", what, static_cast<int>(line), text.c_str());
}

// The model's lines as the commands see them, each tagged with the line of
// the read deck it came from. The tag rides on the display text, which the
// commands carry along with every line they move; a line stored with a
// display text of its own (classified anew) is one an edit made or changed.
class TaggedStore : public EditorLineStore {
public:
  TaggedStore(InputFileLines*& model, int32_t lines) : inner(model), tags(EditorCommands::kMaxLines, -1) {
    for (int32_t i = 0; i < lines; ++i) tags[static_cast<size_t>(i)] = i;
  }
  std::string Line(int32_t index) override { return inner.Line(index); }
  std::string Display(int32_t index) override {
    return inner.Display(index) + kMark + std::to_string(tags.at(static_cast<size_t>(index)));
  }
  void Store(int32_t index, const std::string& line, const std::string& display) override {
    const size_t mark = display.rfind(kMark);
    tags.at(static_cast<size_t>(index)) = mark == std::string::npos ? -1 : std::atoi(display.c_str() + mark + 1);
    inner.Store(index, line, mark == std::string::npos ? display : display.substr(0, mark));
  }
  std::string Classify(const std::string& line) override { return inner.Classify(line); }
  std::string ClassifyAt(int32_t index, const std::string& line) override { return inner.ClassifyAt(index, line); }
  // The read deck's line at the slot, -1 for a line an edit made or changed.
  int32_t Origin(int32_t index) const { return tags.at(static_cast<size_t>(index)); }
  void SetOrigin(int32_t index, int32_t origin) { tags.at(static_cast<size_t>(index)) = origin; }

private:
  static constexpr char kMark = '\x1f';
  ModelLineStore inner;
  std::vector<int32_t> tags;
};

// The edit bytes, read one at a time (0 past their end).
struct EditBytes {
  std::string bytes;
  size_t at = 0;
  bool More() const { return at < bytes.size(); }
  uint8_t Next() { return at < bytes.size() ? static_cast<uint8_t>(bytes[at++]) : 0; }
};

// What the user types into a value field: a number the readers take, up to
// the 19 characters a field holds, or one in a form some reader does not
// take (a small exponent letter, a D, beyond single precision), which the
// dialogs and commands must refuse.
std::string TypedNumber(EditBytes& in) {
  static const char* const kForms[] = {"%d.", "%d.5", "-%d.25", "0.%d", "%dE2", "%d", "-%d.123456789012345",
                                       "%d.5E-3", "%de-3", "%d.5D0", "%d.5d-3", "%dE39", "1.%dE+400", "%d.e+00"};
  char text[32];
  const int form = in.Next() % 14;
  std::snprintf(text, sizeof text, kForms[form], in.Next() % 100);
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

// A comment as a user types it, closed or left open.
std::string TypedComment(EditBytes& in) {
  static const std::string kComments[] = {"(note", "(note)", " (a comment (with parens)", "(x) (y",
                                          "<note>", "(" + std::string(140, 'c') + ")"};
  return kComments[in.Next() % 6];
}

bool HasElementDialog(int32_t kind) { return (kind >= 1 && kind <= 30) || (kind >= 50 && kind <= 53) || kind == 60; }

// Types whose values are plain numbers of any size: a changed value there is
// a change a user may make without breaking the card. The beam card's eighth
// value marks the long form and stays 0; the special parameter card's first
// value is the parameter's code (the electrostatic and slit switches among
// them).
bool FreeValues(int32_t kind) {
  switch (kind) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 11: case 12: case 16: case 18: case 19: case 20: case 21:
      return true;
    default: return false;
  }
}
// The beam card's eighth value is the long form's 0; its ninth (an
// addition to the beam) is a plain number again.
bool FreeField(int32_t kind, size_t field) { return kind != 1 || field != 7; }
std::string TypedValue(int32_t kind, size_t field, EditBytes& in) {
  static const char* const kCodes[] = {"93.", "94.", "95.", "96.", "14.", "165.", "5.", "96"};
  if (kind == 16 && field == 0) return kCodes[in.Next() % 8];
  return TypedNumber(in);
}

// A session of edits over the model, as the main dialog runs them.
class Session {
public:
  Session(InputFileLines*& model, int32_t lines)
      : model(model), store(model, lines), lineCount(lines), commands(store, list, lineCount, shortView, buffer) {}

  int32_t LineCount() const { return lineCount; }
  // The slot's line in the read deck, -1 for a line an edit made or changed.
  int32_t Origin(int32_t i) const { return store.Origin(i); }

  void Run(EditBytes& in) {
    for (int step = 0; step < 24 && in.More() && lineCount > 0; ++step) {
      Survey();
      const uint8_t op = in.Next() % 17;
      const bool before = in.Next() & 1;
      // Each edit picks among the lines it can be made on, so few bytes reach
      // every kind of line.
      switch (op) {
        case 0: OkUnchanged(Pick(in, [](int32_t) { return true; })); break;
        case 1:
        case 2: OkWithAChange(Pick(in, [this](int32_t i) { return Element(i) && FreeValues(Kind(i)); }), in, op == 2); break;
        case 3: CopyAndPaste(Pick(in, [this](int32_t i) { return Element(i); }), Pick(in, Any), before); break;
        case 4: Remove(Pick(in, [this](int32_t i) { return Element(i); }), before); break;
        case 5: InsertElement(Pick(in, Any), in, before); break;
        case 6: Move(Pick(in, [this](int32_t i) { return Element(i); }), before); break;
        case 7: TypeLines(Pick(in, Any), {TypedComment(in)}, before); break;
        case 8: {
          // A card typed again as it stands on its line.
          const int32_t card = Pick(in, [this](int32_t i) { return Element(i) && Kind(i) > 0 && commands.CardLines(i).size() == 1; });
          TypeLines(Pick(in, Any), {card < 0 ? std::string() : model->GetLine(card)}, before);
          break;
        }
        case 9: EditCardLines(Pick(in, [this](int32_t i) { return Element(i) && FreeValues(Kind(i)); }), in); break;
        case 10: OkWithAChange(Pick(in, [this](int32_t i) { return Element(i) && (Kind(i) == 16 || Kind(i) == 12); }), in, false); break;
        case 11: OkUnchanged(Pick(in, [this](int32_t i) { return commands.CardLines(i).size() >= 2; })); break;
        case 12: CutAndPaste(Pick(in, [this](int32_t i) { return Element(i); }), in, before); break;
        case 13: Several(PickElements(in), in, before); break;
        case 14: OkLinesUnchanged(PickElements(in)); break;
        case 16: CopySequence(Pick(in, [this](int32_t i) { return i > 0 && i < deckEnd && Kind(i) == InputFileLines::kTitle; }), in, before); break;
        case 15: RawLineTyped(Pick(in, [this](int32_t i) { return Element(i) && Kind(i) == InputFileLines::kComment && OnlyComments(i); }), in); break;
      }
      // As the main dialog does after every command: the mode flags and
      // display texts from the lines in use.
      model->RefreshModeFlags(lineCount);
      Check(model->IsUpdateMode() == 0 || model->IsZembraInput() == 0, "a ray count clears update mode");
      if (TranscriptLines())
        for (int32_t i = 0; i < lineCount; ++i) std::fprintf(stderr, "  %3d|%s\n", static_cast<int>(i), model->GetLine(i).c_str());
    }
  }

private:
  using Selection = EditorCommands::Selection;
  // One of the lines that pass the test (by the next byte), or -1.
  template <class Test>
  int32_t Pick(EditBytes& in, Test test) {
    std::vector<int32_t> lines;
    for (int32_t i = 0; i < lineCount; ++i)
      if (test(i)) lines.push_back(i);
    const uint8_t b = in.Next();
    return lines.empty() ? -1 : lines[b % lines.size()];
  }
  static bool Any(int32_t) { return true; }
  static std::string Listed(const Selection& selection) {
    std::string text;
    for (int32_t i : selection) text += (text.empty() ? "" : " ") + std::to_string(i);
    return text;
  }
  // One to four elements as a user selects them in the list (ascending).
  Selection PickElements(EditBytes& in) {
    Selection out;
    const int count = 1 + in.Next() % 4;
    for (int n = 0; n < count; ++n) {
      const int32_t i = Pick(in, [this](int32_t j) { return Element(j); });
      if (i >= 0) out.push_back(i);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  // Each line's kind as a step finds it (one pass, so a long deck stays
  // fast), and where the deck ends: its closing SENTINEL, where a sequence
  // would begin. What follows it no reader reads.
  void Survey() {
    kinds.assign(static_cast<size_t>(lineCount), 0);
    std::vector<bool> sentinel(static_cast<size_t>(lineCount), false), blank(static_cast<size_t>(lineCount), false);
    for (int32_t i = 0; i < lineCount; ++i) {
      std::string text;
      const std::string line = model->GetLine(i);
      kinds[static_cast<size_t>(i)] = model->ClassifyLine(line, text, 0, 0);
      sentinel[static_cast<size_t>(i)] = kinds[static_cast<size_t>(i)] == InputFileLines::kSentinel;
      blank[static_cast<size_t>(i)] = line.find_first_not_of(" \t") == std::string::npos;
    }
    deckEnd = lineCount;
    int32_t i = 0;
    while (i < lineCount && !sentinel[static_cast<size_t>(i)]) ++i;
    for (++i; i < lineCount;) {
      while (i < lineCount && blank[static_cast<size_t>(i)]) ++i;
      if (i < lineCount && sentinel[static_cast<size_t>(i)]) {
        deckEnd = i;
        break;
      }
      while (i < lineCount && !sentinel[static_cast<size_t>(i)]) ++i;
      ++i;
    }
  }
  int32_t Kind(int32_t i) const { return kinds[static_cast<size_t>(i)]; }
  // A card or a comment: what a user moves, copies and deletes. The title,
  // indicators and SENTINEL lines shape the deck; an edit of them is the
  // user's own.
  bool Element(int32_t i) const {
    return i > 0 && i < deckEnd && (Kind(i) > 0 || Kind(i) == InputFileLines::kComment);
  }
  // A comment line that holds nothing else: one with a card begun behind
  // its comment ("(between the quads)3.") shows the user the card's start,
  // and typing over it is the user's own change of that card.
  bool OnlyComments(int32_t i) const {
    const std::string line = model->GetLine(i);
    // A card's own comment lives in a slot of its own behind a '_'.
    size_t at = line.find_first_not_of(" \t", line.compare(0, 2, "_(") == 0 ? 1 : 0);
    while (at != std::string::npos) {
      const char close = line[at] == '(' ? ')' : line[at] == '<' ? '>' : 0;
      if (!close) return false;
      const size_t end = line.find(close, at + 1);
      if (end == std::string::npos) return true;  // open to the line's end
      at = line.find_first_not_of(" \t", end + 1);
    }
    return true;
  }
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
      if (!commands.JoinLines(card, &joined)) Check(!commands.ReplaceLines(card, joined));
      Tell("OK on the lines of a card", i);
      return;
    }
    const std::string line = model->GetLine(i);
    const int32_t kind = Kind(i);
    const int32_t origin = store.Origin(i);
    const bool asText = i == 0 || InputFileLines::HoldsSeveralCards(line);
    if (!asText && kind > 0 && HasElementDialog(kind)) {
      ElementCard split = ElementCard::Split(line);
      ElementFields shown = split.Fields(static_cast<size_t>(Fields(kind)));
      const std::string composed = split.Compose(shown, shown);
      Check(composed == line, "OK without a change altered \"" + line + "\" to \"" + composed + "\"");
      if (!composed.empty()) Check(!commands.ReplaceLine(i, composed));
      Tell("OK in the element dialog", i);
    } else if (asText || kind <= 0) {
      Check(!commands.ReplaceLine(i, line));
      Tell("OK in the raw-line dialog", i);
    } else {
      return;
    }
    Check(model->GetLine(i) == line, "OK without a change altered \"" + line + "\"");
    store.SetOrigin(i, origin);  // the same line: untouched
  }

  // Edit of a one-line card of plain numbers, fields or the label changed,
  // OK; the card may grow past a line.
  void OkWithAChange(int32_t i, EditBytes& in, bool label) {
    if (i <= 0 || commands.CardLines(i).size() != 1 || InputFileLines::HoldsSeveralCards(model->GetLine(i))) return;
    const int32_t kind = Kind(i);
    if (!FreeValues(kind)) return;
    ElementCard split = ElementCard::Split(model->GetLine(i));
    ElementFields shown = split.Fields(static_cast<size_t>(Fields(kind)));
    ElementFields edited = shown;
    if (label) {
      edited.label = TypedLabel(in);
    } else {
      const size_t fields = shown.values.size();
      if (fields == 0) return;
      // One field, or every one.
      const bool all = in.Next() & 1;
      const size_t chosen = in.Next() % fields;
      for (size_t field = 0; field < fields; ++field) {
        if ((!all && field != chosen) || shown.values[field].empty() || !FreeField(kind, field)) continue;  // a value typed into an empty field may pass the type's count
        edited.values[field] = TypedValue(kind, field, in);
      }
    }
    // The element dialog keeps its fields open on what it refuses, and asks
    // the commands whether the deck takes the card before it closes.
    int32_t field = 0;
    if (!split.Problem(shown, edited, &field).empty()) return;
    const std::string composed = split.Compose(shown, edited);
    if (commands.TryReplaceLine(i, composed)) return;
    Check(!commands.ReplaceLine(i, composed), "a card the deck took on trial was refused: \"" + composed + "\"");
    Tell("changed", i, composed);
  }

  // The lines of a card over several lines in the line dialog, one value of
  // a plain-number card changed, OK.
  void EditCardLines(int32_t i, EditBytes& in) {
    if (i <= 0) return;
    const EditorCommands::Selection card = commands.CardLines(i);
    if (card.size() < 2 || !FreeValues(Kind(card.front()))) return;
    std::string joined;
    if (commands.JoinLines(card, &joined)) return;
    // The values: words after the type field that read as numbers. A ';'
    // glued to a value (" 0.1;") ends the card, and stays; a card may begin
    // behind it (";1 0. 2."), its type field no value either.
    std::vector<std::pair<size_t, size_t>> values;
    size_t at = 0;
    bool first = true;
    while (at < joined.size()) {
      while (at < joined.size() && (joined[at] == ' ' || joined[at] == '\r' || joined[at] == '\n')) ++at;
      const size_t start = at;
      if (at < joined.size() && joined[at] == ';') {
        ++at;
        first = true;
        continue;
      }
      while (at < joined.size() && joined[at] != ' ' && joined[at] != '\r' && joined[at] != '\n' && joined[at] != ';')
        ++at;
      if (at == start) break;
      const std::string word = joined.substr(start, at - start);
      if (word[0] == '(' || word[0] == '_' || word[0] == '/' || word[0] == '\'' || word[0] == '"' || word[0] == ';') {
        if (word[0] == '(' || word[0] == '_') break;  // no value follows a comment in its line here
        continue;
      }
      if (!first) values.push_back({start, at - start});
      first = false;
    }
    if (values.empty()) return;
    const auto& value = values[in.Next() % values.size()];
    if (Kind(card.front()) == 1 && value == values.back() && values.size() >= 8) return;  // the long form's 0
    joined.replace(value.first, value.second, TypedNumber(in));
    if (commands.ReplaceLines(card, joined)) return;
    Tell("lines of a card changed", i, joined);
  }

  // A card or comment copied (Copy takes the card whole), pasted at a line.
  void CopyAndPaste(int32_t from, int32_t at, bool before) {
    if (from < 0 || at < 0) return;
    if (commands.Copy({from})) return;
    if (commands.Paste({at}, before)) return;
    Tell(before ? "pasted before" : "pasted after", at, model->GetLine(from));
  }

  // Several elements selected at once: moved, deleted, or copied and pasted.
  void Several(const Selection& selection, EditBytes& in, bool before) {
    if (selection.empty()) return;
    switch (in.Next() % 3) {
      case 0:
        if (before ? commands.MoveUp(selection) : commands.MoveDown(selection)) return;
        Tell(before ? "several moved up" : "several moved down", selection.front(), Listed(selection));
        break;
      case 1:
        if (commands.Delete(selection, before)) return;
        Tell("several deleted", selection.front(), Listed(selection));
        break;
      default:
        if (commands.Copy(selection)) return;
        Tell("several copied", selection.front(), Listed(selection));
        CopyAndPasteBuffer(Pick(in, Any), before);
    }
  }

  // A fit sequence selected from its title to its SENTINEL, copied, pasted
  // at a line.
  void CopySequence(int32_t title, EditBytes& in, bool before) {
    if (title < 0) return;
    Selection selection;
    for (int32_t i = title; i < lineCount; ++i) {
      selection.push_back(i);
      if (Kind(i) == InputFileLines::kSentinel) break;
    }
    if (commands.Copy(selection)) return;
    Tell("sequence copied", title);
    CopyAndPasteBuffer(Pick(in, Any), before);
  }

  // Delete (which fills the copy buffer) and Paste: a cut.
  void CutAndPaste(int32_t from, EditBytes& in, bool before) {
    if (from < 0) return;
    if (commands.Delete({from}, before)) return;
    Tell("cut", from);
    Survey();
    CopyAndPasteBuffer(Pick(in, Any), before);
  }
  void CopyAndPasteBuffer(int32_t at, bool before) {
    if (at < 0 || at >= lineCount) return;
    if (commands.Paste({at}, before)) return;
    Tell(before ? "buffer pasted before" : "buffer pasted after", at);
  }

  // Several lines selected, Edit: the line dialog with their text, OK
  // unchanged.
  void OkLinesUnchanged(const Selection& selection) {
    if (selection.size() < 2) return;
    std::vector<std::string> lines;
    std::vector<int32_t> origins;
    for (int32_t i : selection) lines.push_back(model->GetLine(i)), origins.push_back(store.Origin(i));
    std::string joined;
    if (commands.JoinLines(selection, &joined)) return;
    Check(!commands.ReplaceLines(selection, joined));
    for (size_t k = 0; k < selection.size(); ++k) {
      Check(model->GetLine(selection[k]) == lines[k], "OK without a change altered \"" + lines[k] + "\"");
      store.SetOrigin(selection[k], origins[k]);
    }
    Tell("OK on several lines", selection.front());
  }

  // A comment line edited in the raw-line dialog: a typed comment, closed or
  // left open, in its place.
  void RawLineTyped(int32_t i, EditBytes& in) {
    if (i < 0) return;
    const std::string text = TypedComment(in);
    if (commands.ReplaceLine(i, text)) return;
    Tell("comment typed over", i, text);
  }

  void Remove(int32_t i, bool before) {
    if (i < 0) return;
    if (commands.Delete({i}, before)) return;
    Tell("deleted", i);
  }

  void Move(int32_t i, bool up) {
    if (i < 0) return;
    if (up ? commands.MoveUp({i}) : commands.MoveDown({i})) return;
    Tell(up ? "moved up" : "moved down", i);
  }

  // Insert: lines typed into the line dialog.
  void TypeLines(int32_t i, const std::vector<std::string>& lines, bool before) {
    if (i < 0 || lines.empty() || lines.front().empty()) return;
    int32_t position = 0;
    if (commands.InsertPosition({i}, EditorCommands::Source::kInsert, before, &position)) return;
    if (commands.LinesFit(position, lines) || commands.InsertLines(position, lines)) return;
    Tell("typed at", position, lines.front());
  }

  // A type button with the line selected: its template, OK.
  void InsertElement(int32_t i, EditBytes& in, bool before) {
    if (i < 0) return;
    const TypeButton& button = TypeButtons[in.Next() % 34];
    if (!IsTypeButtonEnabled(button.id, model->IsZembraInput())) return;
    int32_t position = 0;
    if (commands.InsertPosition({i}, EditorCommands::Source::kTypeButton, before, &position)) return;
    if (commands.ElementsFit(position) || commands.RoomFor(1)) return;
    const std::string card = model->ElementTemplate(button.typeCode);
    if (card.empty() || commands.InsertLine(position, card)) return;
    Tell("inserted at", position, card);
  }

  InputFileLines*& model;
  TaggedStore store;
  NoListView list;
  int32_t lineCount;
  int32_t shortView = 0;
  std::vector<std::string> buffer;
  EditorCommands commands;
  std::vector<int32_t> kinds;
  int32_t deckEnd = 0;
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
  // And the readers see it alike still: no edit makes one of them read a
  // sequence, a card or the indicator the other does not.
  if (!fuzz::ReadersAgree(written)) fuzz::PropertyFails("editor_lines", "the readers see it differently", deck, written);
  for (int32_t i = 0; i < session.LineCount(); ++i) {
    const int32_t from = session.Origin(i);
    if (from >= 0 && model->GetLine(i) != read[static_cast<size_t>(from)])
      fuzz::PropertyFails("editor_lines", "an untouched line changed: \"" + read[static_cast<size_t>(from)] + "\"",
                          deck, written);
  }
  // With nothing but unchanged OKs the deck is written byte for byte.
  bool untouched = session.LineCount() == static_cast<int32_t>(read.size());
  for (int32_t i = 0; untouched && i < session.LineCount(); ++i) untouched = session.Origin(i) == i;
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
