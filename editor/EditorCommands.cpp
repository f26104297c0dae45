#include "EditorCommands.h"

#include <algorithm>
#include <cstdlib>

#include "InputFileLines.h"

namespace {
const char kNoElement[] = "No Element Selected !";
const char kNoPosition[] = "No Position Selected !";
const char kMoreThanOne[] = "More than 1 line selected.";
const char kPasteModeError[] = "OSTREL: Paste mode error";
const char kInsertModeError[] = "OSTREL: Insert mode error";
const char kTopReached[] = "Top reached !";
const char kBottomReached[] = "Bottom reached !";
const char kBufferEmpty[] = "Paste buffer is empty !";
const char kTooManyLines[] = "Too many lines selected!";
const char kEditModeError[] = "OSTREL: Edit mode error";
// The limit in the list's own count: a comment split off its card is an
// item of its own, so a deck of fewer lines can fill it.
const char kNoRoom[] =
    "No room for more lines: the list holds at most 1000, a comment behind a card counting as a line of its own !";
const char kHeadStays[] = "Title and indicator line stay in place !";
const char kNoElementHere[] = "Elements go between an indicator and its SENTINEL only !";
const char kNoSequenceHere[] = "A sequence goes after a SENTINEL, up to a SENTINEL of its own !";
const char kWordTooLong[] = "A word of this card is longer than a line: not stored !";
const char kLineTooLong[] = "This line is longer than 132 characters: not stored !";
const char kSentinelStays[] = "A SENTINEL stays in place !";
const char kSequenceGoesWhole[] =
    "A sequence's title, indicator and SENTINEL go only with the whole sequence !";
const char kSentinelBlockHere[] =
    "Lines that begin with a SENTINEL go only where a sequence's cards end, before its SENTINEL !";
const char kSentinelStaysOne[] = "A SENTINEL stays a SENTINEL !";
const char kTitleStays[] = "A fit sequence's title stays a title between two '/' (/title/), or none !";
const char kDeckTitleStays[] =
    "The first line is the deck's title: its text between two delimiters (/title/), nothing after them but a comment !";
const char kDeckIndicatorStays[] =
    "The deck's indicator stays 0 (a Kalvion deck) or a positive ray count (a Zembra deck) !";
const char kFitTopReached[] = "Top of the sequence reached: its cards stay below its indicator !";
const char kSequenceBottomReached[] = "Bottom of the sequence reached: its cards stay above its SENTINEL !";
const char kIndicatorStays[] = "An indicator stays an indicator (-1 or -9 in a fit sequence) !";

bool IsContinuation(const std::string& line) { return line.compare(0, 2, "_(") == 0; }

bool IsCardText(const std::string& line) { return InputFileLines::IsCardLine(line); }

bool IsOpenCard(const std::string& line) { return InputFileLines::IsOpenCardLine(line); }

bool IsQuote(char c) { return c == '/' || c == '\'' || c == '"'; }

bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), InputFileLines::IsBlankChar);
}

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && InputFileLines::IsBlankChar(text[first])) ++first;
  while (last > first && InputFileLines::IsBlankChar(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Comment lines and blank lines: they stand between cards (a card, or an
// indicator, may begin behind a line's comment).
bool IsBetweenText(const std::string& line) {
  const std::string text = Trimmed(line);
  return text.empty() || IsContinuation(text) ||
         ((text[0] == '(' || text[0] == '<') && !IsCardText(text) && !InputFileLines::IsLoneIntegerLine(text));
}

// The words of a card line: blank-separated, a quoted name or a comment in
// parentheses one word with its blanks.
std::vector<std::string> CardWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    char closing = 0;
    while (i < line.size() && (closing || (line[i] != ' ' && line[i] != '\t'))) {
      if (closing) {
        if (line[i] == closing) closing = 0;
      } else if (IsQuote(line[i])) {
        closing = line[i];
      } else if (line[i] == '(') {
        closing = ')';
      }
      ++i;
    }
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The lines a command is tried on first.
class ScratchStore : public EditorLineStore {
public:
  ScratchStore(EditorLineStore& from, int32_t count)
      : lines(EditorCommands::kMaxLines), displays(EditorCommands::kMaxLines), aside(from.LinesKeptAside()) {
    for (int32_t i = 0; i < count && i < EditorCommands::kMaxLines; ++i) lines[static_cast<size_t>(i)] = from.Line(i);
  }
  std::vector<std::string> LinesKeptAside() override { return aside; }
  std::string Line(int32_t index) override { return InRange(index) ? lines[static_cast<size_t>(index)] : ""; }
  std::string Display(int32_t index) override { return InRange(index) ? displays[static_cast<size_t>(index)] : ""; }
  void Store(int32_t index, const std::string& line, const std::string& display) override {
    if (!InRange(index)) return;
    lines[static_cast<size_t>(index)] = line.substr(0, EditorCommands::kLineLength);
    displays[static_cast<size_t>(index)] = display;
  }
  std::string Classify(const std::string&) override { return std::string(); }

private:
  static bool InRange(int32_t index) { return index >= 0 && index < EditorCommands::kMaxLines; }
  std::vector<std::string> lines, displays, aside;
};

// The indicator of a fit sequence as the readers take it: the line's first
// word, -1 (active) or -9 (deactivated).
bool IsFitIndicator(const std::string& line) {
  const std::string text = Trimmed(line);
  const std::string word = text.substr(0, text.find_first_of(" \t\r\n\v\f"));
  if (!InputFileLines::IsIndicatorLine(word)) return false;
  const int value = std::atoi(word.c_str());
  return value == -1 || value == -9;
}

// A title as every reader takes it: its text between two delimiters (a fit
// sequence's between two '/', the only one the engine takes there), and
// after them nothing but blanks and comments, which the keyword editor
// would otherwise read on into.
bool IsTitleText(const std::string& line, bool fitSequence) {
  const std::string text = Trimmed(line);
  if (text.empty() || (fitSequence ? text[0] != '/' : !IsQuote(text[0]))) return false;
  const size_t close = text.find(text[0], 1);
  if (close == std::string::npos) return false;
  for (size_t i = close + 1; i < text.size();) {
    const char c = text[i];
    if (InputFileLines::IsBlankChar(c)) {
      ++i;
    } else if (c == '(' || c == '<') {
      const size_t end = text.find(c == '(' ? ')' : '>', i + 1);
      if (end == std::string::npos) return false;
      i = end + 1;
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

EditorCommands::EditorCommands(EditorLineStore& lines, EditorListView& view, int32_t& count, const int32_t& shortFlag,
                               std::vector<std::string>& buffer)
    : store(lines), list(view), lineCount(count), shortView(shortFlag), copyBuffer(buffer) {}

std::string EditorCommands::ItemText(int32_t index) {
  return shortView ? store.Display(index) : store.Line(index);
}

int32_t EditorCommands::HeadLines() {
  // The indicator is the second line's first word; the readers take no
  // more of that line (" 0 (remark)").
  if (lineCount < 2) return 0;
  const std::string second = Trimmed(store.Line(1));
  if (!InputFileLines::IsIndicatorLine(second.substr(0, second.find_first_of(" \t")))) return 0;
  int32_t head = 2;
  while (head < lineCount && IsContinuation(store.Line(head))) ++head;
  return head;
}

EditorNotice EditorCommands::InsertPosition(const Selection& selection, Source source, bool before,
                                            int32_t* position) {
  if (selection.size() >= 2)
    return EditorNotice::Error(kMoreThanOne, source == Source::kPaste ? kPasteModeError : kInsertModeError);
  if (lineCount <= 0) {
    *position = 0;
    return {};
  }
  if (selection.empty()) return EditorNotice::Message(source == Source::kTypeButton ? kNoPosition : kNoElement);
  int32_t p = before ? selection[0] : selection[0] + 1;
  const int32_t head = HeadLines();
  if (p < head) p = head;
  for (;;) {
    if (p > 0 && p < lineCount && IsContinuation(store.Line(p))) {
      ++p;  // the comment stays on its line
      continue;
    }
    // Inside a card: an open card line before the place, its card going on
    // past it.
    int32_t open = p - 1;
    while (open > 0 && (IsContinuation(store.Line(open)) || IsBlank(store.Line(open)))) --open;
    if (open >= 0 && p < lineCount && IsOpenCardAt(open)) {
      const Selection card = CardLines(open);
      if (card.back() >= p) {
        p = before ? card.front() : card.back() + 1;
        continue;
      }
    }
    break;
  }
  *position = p;
  return {};
}

EditorNotice EditorCommands::ElementsFit(int32_t position) {
  for (int32_t j = position - 1; j >= 0; --j) {
    const std::string line = store.Line(j);
    if (IsBetweenText(line)) continue;
    const std::string text = Trimmed(line);
    if (InputFileLines::IsSentinelLine(text) || (IsQuote(text[0]) && !IsLabelGoingOn(j)))
      return EditorNotice::Message(kNoElementHere);
    return {};
  }
  return {};
}

EditorNotice EditorCommands::LinesFit(int32_t position, const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  // A sequence of their own: a title, a SENTINEL, or an indicator with a
  // SENTINEL after it (a lone integer alone begins a card, and one copied
  // with its card down to a SENTINEL is no indicator either).
  const std::string first = Trimmed(lines.front());
  bool sentinel = false;
  for (const std::string& line : lines) sentinel = sentinel || InputFileLines::IsSentinelLine(line);
  if (!first.empty() && IsQuote(first[0])) return SequenceFits(position, lines);
  if (InputFileLines::IsSentinelLine(first)) return SentinelBlockFits(position, lines);
  if (InputFileLines::IsIndicatorLine(first) && sentinel) return BodyFits(position);
  // Cards with a SENTINEL among them (lines copied from inside a card or a
  // sequence down to its SENTINEL) would end the sequence they land in.
  if (sentinel) return EditorNotice::Message(kNoSequenceHere);
  return ElementsFit(position);
}

EditorNotice EditorCommands::SentinelBlockFits(int32_t position, const std::vector<std::string>& lines) {
  // What follows the SENTINEL: a sequence's title (or none), its indicator
  // and its cards, without a SENTINEL of its own.
  std::vector<std::string> rest;
  for (size_t k = 1; k < lines.size(); ++k)
    if (!IsBetweenText(lines[k])) rest.push_back(Trimmed(lines[k]));
  if (rest.empty()) {
    // A SENTINEL alone ends nothing but the list.
    return lineCount == 0 || position >= lineCount ? EditorNotice() : EditorNotice::Message(kSentinelBlockHere);
  }
  size_t at = IsQuote(rest[0][0]) ? 1 : 0;
  if (at >= rest.size() || !InputFileLines::IsIndicatorLine(rest[at].substr(0, rest[at].find_first_of(" \t"))))
    return EditorNotice::Message(kSentinelBlockHere);
  for (size_t k = at + 1; k < rest.size(); ++k)
    if (InputFileLines::IsSentinelLine(rest[k])) return EditorNotice::Message(kSentinelBlockHere);
  // Where a sequence's cards end: elements fit there, and a SENTINEL follows.
  if (ElementsFit(position)) return EditorNotice::Message(kSentinelBlockHere);
  for (int32_t k = position; k < lineCount; ++k) {
    const std::string line = store.Line(k);
    if (IsBetweenText(line)) continue;
    if (InputFileLines::IsSentinelLine(line)) return {};
    break;
  }
  return EditorNotice::Message(kSentinelBlockHere);
}

EditorNotice EditorCommands::SequenceFits(int32_t position, const std::vector<std::string>& lines) {
  // Whole up to its own SENTINEL, after the SENTINEL that closes the
  // sequence before it (or into an empty list): a title anywhere else would
  // stand among another sequence's cards.
  std::string last;
  for (const std::string& line : lines)
    if (!IsBetweenText(line)) last = Trimmed(line);
  if (!InputFileLines::IsSentinelLine(last)) return EditorNotice::Message(kNoSequenceHere);
  if (lineCount == 0) return {};
  for (int32_t j = position - 1; j >= 0; --j) {
    const std::string line = store.Line(j);
    if (IsBetweenText(line)) continue;
    if (InputFileLines::IsSentinelLine(line)) return {};
    break;
  }
  return EditorNotice::Message(kNoSequenceHere);
}

EditorNotice EditorCommands::BodyFits(int32_t position) {
  for (int32_t k = position; k < lineCount; ++k)
    if (!IsBetweenText(store.Line(k))) return EditorNotice::Message(kNoSequenceHere);
  int32_t j = position - 1;
  while (j > 0 && IsBetweenText(store.Line(j))) --j;
  if (j <= 0) return {};
  const std::string above = Trimmed(store.Line(j));
  if (!above.empty() && IsQuote(above[0]) && !IsLabelGoingOn(j)) return {};
  return EditorNotice::Message(kNoSequenceHere);
}

EditorCommands::Sequences EditorCommands::ReadSequences() {
  Sequences out;
  out.roles.assign(static_cast<size_t>(lineCount > 0 ? lineCount : 0), Role::kBody);
  auto role = [&](int32_t i) -> Role& { return out.roles[static_cast<size_t>(i)]; };
  auto fail = [&](const char* problem, int32_t line) {
    out.problem = problem;
    out.problemLine = line;
    return out;
  };
  if (lineCount <= 0) return fail("the list is empty", 0);
  const int32_t head = HeadLines();
  if (head == 0) return fail("the second line holds no indicator", lineCount > 1 ? 1 : 0);
  for (int32_t i = 0; i < head; ++i) role(i) = Role::kHead;
  auto isSentinel = [&](int32_t i) {
    const std::string line = store.Line(i);
    return !IsContinuation(line) && InputFileLines::IsSentinelLine(line);
  };
  auto isTitle = [&](int32_t i) {
    const std::string text = Trimmed(store.Line(i));
    return !text.empty() && IsQuote(text[0]) && !IsLabelGoingOn(i);
  };
  // Lines that go with the one before: the comments split off it.
  auto along = [&](int32_t i, Role r) {
    while (i < lineCount && IsContinuation(store.Line(i))) role(i++) = r;
    return i;
  };
  int32_t i = head;
  for (;;) {
    // The cards and comments of a sequence, up to its SENTINEL.
    for (; i < lineCount && !isSentinel(i); ++i)
      if (isTitle(i)) return fail("a title stands among a sequence's cards", i);
    if (i >= lineCount) return fail("a sequence has no SENTINEL", lineCount - 1);
    role(i) = Role::kSentinel;
    if (!out.fits.empty() && out.fits.back().second < 0) out.fits.back().second = i;
    i = along(i + 1, Role::kSentinel);
    // Between sequences only blank lines; then the closing SENTINEL, or a
    // fit sequence's title (or none) and indicator.
    while (i < lineCount && IsBlank(store.Line(i))) ++i;
    if (i >= lineCount) return fail("no SENTINEL closes the deck", lineCount - 1);
    if (isSentinel(i)) {
      role(i) = Role::kClosing;
      for (int32_t k = along(i + 1, Role::kClosing); k < lineCount; ++k) role(k) = Role::kBeyond;
      out.sound = true;
      return out;
    }
    out.fits.push_back({i, -1});
    if (isTitle(i)) {
      role(i) = Role::kTitle;
      i = along(i + 1, Role::kTitle);
      while (i < lineCount && IsBlank(store.Line(i))) ++i;
    }
    if (i >= lineCount || !IsFitIndicator(store.Line(i)))
      return fail("a fit sequence needs the indicator -1 (active) or -9 (deactivated)", i < lineCount ? i : lineCount - 1);
    role(i) = Role::kIndicator;
    i = along(i + 1, Role::kIndicator);
  }
}

EditorNotice EditorCommands::Guarded(const std::function<EditorNotice(EditorCommands&)>& command,
                                     bool removesSequences, bool tryOnly) {
  const Sequences before = ReadSequences();
  const DeckReading reading = Reading();
  if (!before.sound && !reading.reads && !tryOnly) return command(*this);
  ScratchStore lines(store, lineCount);
  NoListView view;
  int32_t count = lineCount;
  std::vector<std::string> buffer = copyBuffer;
  EditorCommands trial(lines, view, count, shortView, buffer);
  if (EditorNotice notice = command(trial)) return notice;
  const Sequences after = trial.ReadSequences();
  auto beyond = [](const Sequences& s) { return std::count(s.roles.begin(), s.roles.end(), Role::kBeyond); };
  std::string why;
  if (!before.sound) {
  } else if (!after.sound) {
    why = "the deck would not read (" + after.problem + ", line " + std::to_string(after.problemLine + 1) + ")";
  } else if (beyond(after) > beyond(before)) {
    why = "lines would stand past the SENTINEL that closes the deck, where no reader reads them";
  } else if (!removesSequences && after.fits.size() < before.fits.size()) {
    why = "a fit sequence would be lost";
  }
  if (why.empty() && reading.reads) {
    // What the other programs read of the deck: it reads as it did.
    auto where = [&](int32_t line) {
      if (line < 0) return std::string();
      return line < trial.lineCount ? ", line " + std::to_string(line + 1) : std::string(", past the list");
    };
    const DeckReading now = trial.Reading();
    if (!now.reads)
      why = "the deck would not read (" + now.problem + where(now.problemLine) + ")";
    else if (reading.seqedHolds && !now.seqedHolds)
      why = "the deck would have more lines than the 1000 SEQED32 holds";
    else if (reading.kalvion != now.kalvion) {
      // A new indicator makes the deck another program's: its beam line
      // is the user's to set out for it.
    } else if (reading.hasBeam && !now.hasBeam)
      why = "the beam line would lose its beam card (1.)";
    else if (reading.beamFirst && !now.beamFirst)
      why = "the beam line would not begin with its beam card (1.)" + where(now.beamProblemLine);
  }
  if (!why.empty()) return EditorNotice::Message(("Not done: " + why + " !").c_str());
  if (tryOnly) return {};
  return command(*this);
}

DeckReading EditorCommands::Reading() {
  std::vector<std::string> slots;
  for (int32_t i = 0; i < lineCount; ++i) slots.push_back(store.Line(i));
  std::vector<int32_t> slotOf;
  std::vector<std::string> lines = InputFileLines::FileLines(slots, &slotOf);
  const std::vector<std::string> aside = store.LinesKeptAside();
  lines.insert(lines.end(), aside.begin(), aside.end());
  DeckReading reading = ReadDeckLines(lines);
  auto inList = [&](int32_t line) {
    if (line < 0) return line;
    if (static_cast<size_t>(line) < slotOf.size()) return slotOf[static_cast<size_t>(line)];
    return lineCount + (line - static_cast<int32_t>(slotOf.size()));
  };
  reading.problemLine = inList(reading.problemLine);
  reading.beamProblemLine = inList(reading.beamProblemLine);
  return reading;
}

EditorNotice EditorCommands::TryReplaceLine(int32_t index, const std::string& line) {
  return Guarded([&](EditorCommands& c) { return c.DoReplaceLine(index, line, nullptr); }, false, true);
}

EditorNotice EditorCommands::TryInsertLine(int32_t position, const std::string& line) {
  return Guarded([&](EditorCommands& c) { return c.DoInsertLine(position, line, nullptr); }, false, true);
}

EditorNotice EditorCommands::RoomFor(size_t lines) {
  if (lineCount < 0) return EditorNotice::Message(kNoRoom);
  size_t room = static_cast<size_t>(kMaxLines - lineCount);
  for (int32_t k = lineCount - 1; k >= 1 && room < lines; --k)
    if (Rejoinable(k)) ++room;
  return room >= lines ? EditorNotice() : EditorNotice::Message(kNoRoom);
}

bool EditorCommands::Rejoinable(int32_t index) {
  if (index <= 0 || index >= lineCount) return false;
  const std::string before = store.Line(index - 1), slot = store.Line(index);
  // Joined as the writer joins it, and no further comment behind it, which
  // the writer would then join to the line too.
  if (!InputFileLines::JoinsLineBefore(before, slot)) return false;
  if (index + 1 < lineCount && IsContinuation(store.Line(index + 1))) return false;
  return before.size() + slot.size() - 1 <= kLineLength;
}

void EditorCommands::Rejoin(int32_t index) {
  std::string joined = store.Line(index - 1);
  if (!joined.empty() && joined.back() != ' ' && joined.back() != '\t' &&
      joined.size() + store.Line(index).size() <= kLineLength)
    joined += ' ';
  joined += store.Line(index).substr(1);
  RemoveLine(index);
  StoreLine(index - 1, joined);
  list.ReplaceItem(index - 1, ItemText(index - 1));
}

EditorNotice EditorCommands::MakeRoom(size_t lines, int32_t from, int32_t* shifts, int32_t keep) {
  if (EditorNotice notice = RoomFor(lines)) return notice;
  auto room = [&] { return static_cast<size_t>(kMaxLines - lineCount); };
  auto kept = [&](int32_t k) { return keep >= 0 && (k == keep || k - 1 == keep); };
  for (int32_t k = lineCount - 1; k >= 1 && k - 1 >= from && room() < lines; --k)
    if (!kept(k) && Rejoinable(k)) Rejoin(k);
  if (shifts) {
    for (int32_t k = std::min(from, lineCount - 1); k >= 1 && room() < lines; --k) {
      if (kept(k) || !Rejoinable(k)) continue;
      Rejoin(k);
      if (k < *shifts) --*shifts;
      if (keep > k) --keep;
    }
  }
  return room() >= lines ? EditorNotice() : EditorNotice::Message(kNoRoom);
}

bool EditorCommands::IsIndicatorAt(int32_t index) {
  if (!InputFileLines::IsLoneIntegerLine(store.Line(index))) return false;
  // Where a sequence begins: below the title, a SENTINEL or a sequence's
  // title, past comments only.
  for (int32_t j = index - 1; j >= 0; --j) {
    const std::string line = store.Line(j);
    if (IsBetweenText(line)) continue;
    const std::string text = Trimmed(line);
    return j == 0 || InputFileLines::IsSentinelLine(text) || (IsQuote(text[0]) && !IsLabelGoingOn(j));
  }
  return true;
}

bool EditorCommands::IsCardAt(int32_t index) {
  if (index < HeadLines()) return false;
  const std::string line = store.Line(index);
  return IsCardText(line) || (InputFileLines::IsLoneIntegerLine(line) && !IsIndicatorAt(index)) ||
         IsLabelGoingOn(index);
}

int32_t EditorCommands::CardBehindSlot(int32_t index) {
  const std::string line = store.Line(index);
  if (IsContinuation(line) || index + 1 >= lineCount || !IsContinuation(store.Line(index + 1))) return -1;
  // Behind a SENTINEL, title or indicator nothing more is read.
  if (!IsCardAt(index)) return -1;
  int32_t last = index + 1;
  while (last + 1 < lineCount && IsContinuation(store.Line(last + 1))) ++last;
  const std::string behind = store.Line(last).substr(1);
  return IsCardText(behind) || InputFileLines::IsLoneIntegerLine(behind) ? last : -1;
}

bool EditorCommands::IsCardSlot(int32_t index) {
  if (!IsContinuation(store.Line(index))) return false;
  int32_t owner = index;
  while (owner > 0 && IsContinuation(store.Line(owner))) --owner;
  return CardBehindSlot(owner) == index;
}

bool EditorCommands::IsOpenCardAt(int32_t index) {
  if (index < HeadLines()) return false;
  const std::string line = store.Line(index);
  // A card begun behind the line's comment (" 3. 1.5 ; (c)3." over
  // " 0.25 ;", or a lone type code "(c)3") goes on below the comment's
  // slot: the line is open then.
  const int32_t slot = CardBehindSlot(index);
  if (slot >= 0) {
    const std::string behind = store.Line(slot).substr(1);
    return !IsCardText(behind) || IsOpenCard(behind);
  }
  if (IsLabelGoingOn(index)) return InputFileLines::EndsOpen(line);
  return IsOpenCard(line) || (InputFileLines::IsLoneIntegerLine(line) && !IsIndicatorAt(index));
}

bool EditorCommands::IsLabelGoingOn(int32_t index) {
  const std::string text = Trimmed(store.Line(index));
  if (index <= 0 || text.empty() || !IsQuote(text[0])) return false;
  // Behind an open card line (past blank lines and the comments split off
  // it) a line that begins with a name is the card going on (" /B1/ ;"),
  // no title: a title never stands inside a card.
  int32_t j = index - 1;
  while (j > 0 && (IsContinuation(store.Line(j)) || IsBlank(store.Line(j)))) --j;
  return j > 0 && IsOpenCardAt(j);
}

bool EditorCommands::IsSectionLine(int32_t index) {
  const std::string text = Trimmed(store.Line(index));
  return InputFileLines::IsSentinelLine(text) || (!text.empty() && IsQuote(text[0]) && !IsLabelGoingOn(index)) ||
         IsIndicatorAt(index);
}

int32_t EditorCommands::UnitEnd(int32_t first) {
  int32_t last = IsCardAt(first) ? CardLines(first).back() : first;
  while (last + 1 < lineCount && IsContinuation(store.Line(last + 1))) ++last;
  return last;
}

int32_t EditorCommands::UnitStart(int32_t last) {
  int32_t line = last;
  while (line > 0 && IsContinuation(store.Line(line))) --line;
  return IsCardAt(line) ? CardLines(line).front() : line;
}

void EditorCommands::Rotate(int32_t a, int32_t b, int32_t c) {
  std::vector<std::string> lines, displays;
  for (int32_t i = b + 1; i <= c; ++i) lines.push_back(store.Line(i)), displays.push_back(store.Display(i));
  for (int32_t i = a; i <= b; ++i) lines.push_back(store.Line(i)), displays.push_back(store.Display(i));
  for (int32_t i = a; i <= c; ++i) {
    store.Store(i, lines[static_cast<size_t>(i - a)], displays[static_cast<size_t>(i - a)]);
    list.ReplaceItem(i, ItemText(i));
  }
}

void EditorCommands::Settle(int32_t index, bool join) {
  if (index < 0 || index >= lineCount) return;
  const std::string line = store.Line(index);
  if (!IsContinuation(line)) return;
  if (join && index > 0) {
    const std::string before = store.Line(index - 1);
    if (IsCardText(before) && !IsOpenCard(before)) return;
  }
  StoreLine(index, line.substr(1));
  list.ReplaceItem(index, ItemText(index));
}

EditorCommands::Selection EditorCommands::WholeCards(const Selection& selection) {
  Selection out;
  for (int32_t i : selection) {
    const Selection lines = CardLines(i);
    out.insert(out.end(), lines.begin(), lines.end());
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

namespace {
// Runs of consecutive indices, as first and last.
std::vector<std::pair<int32_t, int32_t>> Blocks(const EditorCommands::Selection& lines) {
  std::vector<std::pair<int32_t, int32_t>> blocks;
  for (int32_t i : lines) {
    if (!blocks.empty() && blocks.back().second + 1 == i) blocks.back().second = i;
    else blocks.push_back({i, i});
  }
  return blocks;
}
}  // namespace

EditorCommands::Selection EditorCommands::MovingUnits(const Selection& selection) {
  // Each selected line's unit; a comment split off a line moves alone,
  // unless a card begins behind it.
  Selection units;
  for (int32_t i : selection) {
    const bool alone = IsContinuation(store.Line(i)) && !IsCardSlot(i);
    const int32_t first = alone ? i : UnitStart(i);
    for (int32_t k = first, last = alone ? i : UnitEnd(first); k <= last; ++k) units.push_back(k);
  }
  std::sort(units.begin(), units.end());
  units.erase(std::unique(units.begin(), units.end()), units.end());
  return units;
}

EditorNotice EditorCommands::DoMoveUp(const Selection& selection) {
  if (selection.empty()) return EditorNotice::Message(kNoElement);
  const int32_t head = HeadLines();
  if (selection.front() < head) return EditorNotice::Message(kHeadStays);
  const Selection units = MovingUnits(selection);
  if (EditorNotice notice = MovesSectionLines(units)) return notice;
  if (selection.front() <= head) return EditorNotice::Message(kTopReached);
  const auto blocks = Blocks(units);
  // Each block passes the unit above it; all or none move.
  std::vector<int32_t> above;
  for (size_t n = 0; n < blocks.size(); ++n) {
    const auto& block = blocks[n];
    if (block.first <= head) return EditorNotice::Message(kTopReached);
    // A block passes the lines up to the block above it: the unit above may
    // end in comments that move with that block.
    int32_t start = UnitStart(block.first - 1);
    if (n > 0) start = std::max(start, blocks[n - 1].second + 1);
    bool sectionAbove = false;
    for (int32_t k = start; k < block.first; ++k) sectionAbove = sectionAbove || IsSectionLine(k);
    if (start < head) return EditorNotice::Message(kTopReached);
    if (sectionAbove) return EditorNotice::Message(kFitTopReached);
    above.push_back(start);
  }
  list.ClearSelection();
  for (size_t n = 0; n < blocks.size(); ++n) {
    const int32_t a = blocks[n].first, b = blocks[n].second, u = above[n];
    Rotate(u, a - 1, b);
    Settle(u, true);
    Settle(u + (b - a) + 1, true);
    for (int32_t k = u; k <= u + (b - a); ++k) list.Select(k, true);
  }
  return {};
}

EditorNotice EditorCommands::DoMoveDown(const Selection& selection) {
  if (selection.empty()) return EditorNotice::Message(kNoElement);
  const int32_t head = HeadLines();
  if (selection.front() < head) return EditorNotice::Message(kHeadStays);
  if (selection.back() >= lineCount - 1) return EditorNotice::Message(kBottomReached);
  const Selection units = MovingUnits(selection);
  if (EditorNotice notice = MovesSectionLines(units)) return notice;
  const auto blocks = Blocks(units);
  std::vector<int32_t> below;
  for (size_t n = 0; n < blocks.size(); ++n) {
    const auto& block = blocks[n];
    if (block.second >= lineCount - 1) return EditorNotice::Message(kBottomReached);
    // Only up to the next block: the comments ending the unit below may
    // move with it, and a card passed beyond them would land inside
    // whatever that block passes.
    int32_t end = UnitEnd(block.second + 1);
    if (n + 1 < blocks.size()) end = std::min(end, blocks[n + 1].first - 1);
    bool sectionBelow = false;
    for (int32_t k = block.second + 1; k <= end; ++k) sectionBelow = sectionBelow || IsSectionLine(k);
    if (sectionBelow) return EditorNotice::Message(kSequenceBottomReached);
    below.push_back(end);
  }
  list.ClearSelection();
  for (size_t n = blocks.size(); n-- > 0;) {
    const int32_t a = blocks[n].first, b = blocks[n].second, c = below[n];
    Rotate(a, b, c);
    Settle(a, true);
    Settle(a + (c - b), true);
    for (int32_t k = a + (c - b); k <= c; ++k) list.Select(k, true);
  }
  return {};
}

namespace {
bool IsSectionRole(EditorCommands::Role role) {
  return role != EditorCommands::Role::kBody && role != EditorCommands::Role::kBeyond;
}
}  // namespace

EditorNotice EditorCommands::MovesSectionLines(const Selection& lines) {
  const Sequences sequences = ReadSequences();
  for (int32_t k : lines) {
    if (k < 0 || k >= lineCount) continue;
    const Role role = sequences.roles[static_cast<size_t>(k)];
    if (role == Role::kBeyond) continue;  // no reader reads past the deck's end
    if (!IsSectionRole(role) && !IsSectionLine(k)) continue;
    const std::string line = store.Line(k);
    const bool sentinel = role == Role::kSentinel || role == Role::kClosing ||
                          (!IsContinuation(line) && InputFileLines::IsSentinelLine(line));
    return EditorNotice::Message(sentinel ? kSentinelStays : kHeadStays);
  }
  return {};
}

EditorNotice EditorCommands::DeletesPartOfASequence(const Selection& lines) {
  const Sequences sequences = ReadSequences();
  for (int32_t k : lines) {
    if (k < 0 || k >= lineCount) continue;
    const Role role = sequences.roles[static_cast<size_t>(k)];
    if (role == Role::kBeyond || (!IsSectionRole(role) && !IsSectionLine(k))) continue;
    bool whole = false;
    for (const auto& fit : sequences.fits) {
      if (fit.second < 0 || k < fit.first || k > fit.second) continue;
      whole = true;
      for (int32_t j = fit.first; j <= fit.second && whole; ++j)
        whole = std::binary_search(lines.begin(), lines.end(), j);
    }
    if (!whole) return EditorNotice::Message(kSequenceGoesWhole);
  }
  return {};
}

EditorNotice EditorCommands::MoveUp(const Selection& selection) {
  return Guarded([&](EditorCommands& c) { return c.DoMoveUp(selection); });
}
EditorNotice EditorCommands::MoveDown(const Selection& selection) {
  return Guarded([&](EditorCommands& c) { return c.DoMoveDown(selection); });
}
EditorNotice EditorCommands::Delete(const Selection& selection, bool before) {
  // Whole fit sequences may go (DeletesPartOfASequence keeps the others).
  return Guarded([&](EditorCommands& c) { return c.DoDelete(selection, before); }, true);
}
EditorNotice EditorCommands::Paste(const Selection& selection, bool before) {
  return Guarded([&](EditorCommands& c) { return c.DoPaste(selection, before); });
}
EditorNotice EditorCommands::InsertLines(int32_t position, const std::vector<std::string>& lines) {
  return Guarded([&](EditorCommands& c) { return c.DoInsertLines(position, lines); });
}
EditorNotice EditorCommands::InsertLine(int32_t position, const std::string& line, int32_t* inserted) {
  return Guarded([&](EditorCommands& c) {
    int32_t count = 1, at = position;
    if (EditorNotice notice = c.DoInsertLine(position, line, &count, &at)) return notice;
    if (inserted) *inserted = count;
    c.list.ClearSelection();
    c.list.Select(at + count - 1, true);
    return EditorNotice();
  });
}
EditorNotice EditorCommands::ReplaceLine(int32_t index, const std::string& line, int32_t* added) {
  return Guarded([&](EditorCommands& c) { return c.DoReplaceLine(index, line, added); });
}
EditorNotice EditorCommands::ReplaceLines(const Selection& selection, const std::string& text) {
  return Guarded([&](EditorCommands& c) { return c.DoReplaceLines(selection, text); });
}

void EditorCommands::FillBuffer(const Selection& selection) {
  copyBuffer.clear();
  for (int32_t i : selection) copyBuffer.push_back(store.Line(i));
}

void EditorCommands::RemoveLine(int32_t index) {
  for (int32_t i = index; i + 1 < lineCount; ++i) store.Store(i, store.Line(i + 1), store.Display(i + 1));
  --lineCount;
  list.DeleteItem(index);
}

EditorNotice EditorCommands::DoDelete(const Selection& selection, bool before) {
  if (selection.empty()) return EditorNotice::Message(kNoElement);
  if (selection.front() < HeadLines()) return EditorNotice::Message(kHeadStays);
  const Selection lines = WholeCards(selection);
  if (EditorNotice notice = DeletesPartOfASequence(lines)) return notice;
  FillBuffer(lines);
  for (auto k = lines.rbegin(); k != lines.rend(); ++k) {
    // A comment split off the deleted line stays, on a line of its own; one
    // that followed a deleted comment goes on with the line before.
    const bool comment = IsContinuation(store.Line(*k));
    RemoveLine(*k);
    Settle(*k, comment);
  }
  const int32_t first = lines.front();
  const int32_t s = first > 0 ? first - 1 : 0;
  list.Select(before ? s + 1 : s, true);
  return {};
}

EditorNotice EditorCommands::Copy(const Selection& selection) {
  if (selection.empty()) return EditorNotice::Message(kNoElement);
  const Selection lines = WholeCards(selection);
  FillBuffer(lines);
  list.ClearSelection();
  list.Select(lines.back(), true);
  return {};
}

EditorNotice EditorCommands::DoPaste(const Selection& selection, bool before) {
  int32_t position = 0;
  if (EditorNotice notice = InsertPosition(selection, Source::kPaste, before, &position)) return notice;
  if (copyBuffer.empty()) return EditorNotice::Message(kBufferEmpty);
  if (EditorNotice notice = LinesFit(position, copyBuffer)) return notice;
  if (EditorNotice notice = MakeRoom(copyBuffer.size(), position, &position)) return notice;
  const std::vector<std::string> lines = copyBuffer;
  for (const std::string& line : lines) {
    DoInsertLine(position, line, nullptr);
    Settle(position++, true);
  }
  list.ClearSelection();
  list.Select(position - 1, true);
  return {};
}

void EditorCommands::StoreLine(int32_t index, const std::string& text) {
  // Stored first: the model classifies some lines by where they stand.
  store.Store(index, text, store.Display(index));
  store.Store(index, text, store.ClassifyAt(index, text));
}

std::vector<std::string> EditorCommands::SlotLines(const std::string& line) {
  if (line.size() <= kLineLength) return {line};
  // Cut, a comment would lose its ')' and a title its closing quote.
  if (!IsCardText(line)) return {};
  const std::vector<std::string> words = CardWords(line);
  std::vector<std::string> out;
  std::string current = line.substr(0, line.find_first_not_of(" \t"));
  size_t onLine = 0;  // words on the current line
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (onLine > 0 && current.size() + 1 + word.size() > kLineLength) {
      // A line of its own never begins with a name or a comment: the
      // editor would take it for a title or a comment line.
      std::string carried;
      if ((IsQuote(word[0]) || word[0] == '(') && onLine > 1) {
        carried = words[w - 1];
        current.erase(current.size() - carried.size() - 1);
      }
      out.push_back(current);
      current = carried.empty() ? " " : " " + carried + " ";
      onLine = carried.empty() ? 0 : 1;
      current += word;
    } else {
      if (onLine > 0) current += " ";
      current += word;
    }
    ++onLine;
    if (current.size() > kLineLength) return {};
  }
  out.push_back(current);
  return out;
}

EditorNotice EditorCommands::DoInsertLine(int32_t position, const std::string& line, int32_t* inserted,
                                          int32_t* at) {
  const std::vector<std::string> pieces = SlotLines(line);
  if (pieces.empty()) return TooLong(line);
  if (EditorNotice notice = MakeRoom(pieces.size(), position, &position)) return notice;
  if (at) *at = position;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const int32_t at = position + static_cast<int32_t>(k);
    for (int32_t i = lineCount - 1; i >= at; --i) store.Store(i + 1, store.Line(i), store.Display(i));
    ++lineCount;
    StoreLine(at, pieces[k]);
    list.InsertItem(at, ItemText(at));
  }
  if (inserted) *inserted = static_cast<int32_t>(pieces.size());
  return {};
}

EditorNotice EditorCommands::TooLong(const std::string& line) {
  return EditorNotice::Message(IsCardText(line) ? kWordTooLong : kLineTooLong);
}

EditorNotice EditorCommands::KeepsItsPlace(int32_t index, const std::string& text) {
  if (index < 0 || index >= lineCount) return {};
  const std::string line = store.Line(index);
  // The line as it was changes nothing; past the deck's closing SENTINEL
  // no reader reads a line.
  if (text == line) return {};
  // The first line is the deck's title to every reader, whatever it holds:
  // typed, it is one they all read as the title.
  if (index == 0) return IsTitleText(text, false) ? EditorNotice() : EditorNotice::Message(kDeckTitleStays);
  if (IsContinuation(line)) return {};
  if (ReadSequences().roles[static_cast<size_t>(index)] == Role::kBeyond) return {};
  if (InputFileLines::IsSentinelLine(line)) {
    if (InputFileLines::IsSentinelLine(text) && !IsContinuation(Trimmed(text))) return {};
    return EditorNotice::Message(kSentinelStaysOne);
  }
  const std::string typed = Trimmed(text);
  const std::string word = typed.substr(0, typed.find_first_of(" \t\r\n\v\f"));
  if (index == 1 && HeadLines() > 0) {
    // The deck's indicator, its line's first word: 0, or a ray count.
    const bool kept = InputFileLines::IsIndicatorLine(word) && word[0] != '-';
    return kept ? EditorNotice() : EditorNotice::Message(kDeckIndicatorStays);
  }
  if (!IsSectionLine(index)) return {};
  const std::string old = Trimmed(line);
  if (!old.empty() && IsQuote(old[0])) {
    // A fit sequence's title, which it may also do without.
    return typed.empty() || IsTitleText(typed, true) ? EditorNotice() : EditorNotice::Message(kTitleStays);
  }
  return IsFitIndicator(typed) ? EditorNotice() : EditorNotice::Message(kIndicatorStays);
}

EditorNotice EditorCommands::PlanReplace(int32_t index, const std::string& line, std::vector<std::string>* pieces) {
  if (EditorNotice notice = KeepsItsPlace(index, line)) return notice;
  // A comment typed over a line's comment stays that line's comment: on
  // its own line it could stand where no comment may (after a SENTINEL).
  // Behind a line a comment is written in parentheses, as the keyword
  // editor writes every comment; one in <> that holds a ')' keeps its own
  // line rather than end early.
  std::string typed = Trimmed(line);
  if (IsContinuation(store.Line(index)) && !typed.empty() && typed[0] == '<' &&
      typed.find(')') == std::string::npos) {
    typed[0] = '(';
    if (typed.back() == '>') typed.back() = ')';
  }
  const bool staysOn = IsContinuation(store.Line(index)) && !typed.empty() && typed[0] == '(';
  const std::string stored = staysOn ? "_" + typed : line;
  *pieces = SlotLines(stored);
  if (pieces->empty()) return TooLong(stored);
  return {};
}

EditorNotice EditorCommands::DoReplaceLine(int32_t index, const std::string& line, int32_t* added) {
  std::vector<std::string> pieces;
  if (EditorNotice notice = PlanReplace(index, line, &pieces)) return notice;
  if (EditorNotice notice = MakeRoom(pieces.size() - 1, index + 1, nullptr, index)) return notice;
  // The comment behind the line is written straight after its last piece:
  // a blank keeps it from gluing to the last word of a changed line.
  std::string& last = pieces.back();
  if (index + 1 < lineCount && IsContinuation(store.Line(index + 1)) && !last.empty() &&
      last.back() != ' ' && last.back() != '\t' && last.size() < kLineLength &&
      !(pieces.size() == 1 && last == store.Line(index)))
    last += ' ';
  StoreLine(index, pieces[0]);
  list.ReplaceItem(index, ItemText(index));
  for (size_t k = 1; k < pieces.size(); ++k) DoInsertLine(index + static_cast<int32_t>(k), pieces[k], nullptr);
  if (added) *added = static_cast<int32_t>(pieces.size()) - 1;
  return {};
}

std::vector<std::string> EditorCommands::SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> EditorCommands::LinesOf(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return out;
}

EditorNotice EditorCommands::DoInsertLines(int32_t position, const std::vector<std::string>& lines) {
  size_t needed = 0;
  for (const std::string& line : lines) {
    const size_t pieces = SlotLines(line).size();
    if (pieces == 0) return TooLong(line);
    needed += pieces;
  }
  if (EditorNotice notice = MakeRoom(needed, position, &position)) return notice;
  for (const std::string& line : lines) {
    int32_t inserted = 1;
    DoInsertLine(position, line, &inserted);
    position += inserted;
    list.ClearSelection();
    list.Select(position - 1, true);
  }
  return {};
}

EditorNotice EditorCommands::JoinLines(const Selection& selection, std::string* joined) {
  std::string text;
  for (int32_t i : selection) {
    std::string line = store.Line(i);
    if (text.size() + line.size() > kEditLinesLimit) return EditorNotice::Error(kTooManyLines, kEditModeError);
    text += line + "\r\n";
  }
  *joined = text;
  return {};
}

EditorNotice EditorCommands::DoReplaceLines(const Selection& selection, const std::string& text) {
  std::string joined;
  const bool unchanged = !JoinLines(selection, &joined) && text == joined;
  if (unchanged) {
    list.ClearSelection();
    for (int32_t i : selection) list.Select(i, true);
    return {};
  }
  // A text of as many lines as were selected gives each line its own, a
  // blank one too (a card with blank lines between its lines stays whole);
  // any other, its non-empty lines in order.
  std::vector<std::string> pieces = LinesOf(text);
  if (pieces.size() != selection.size()) pieces = SplitLines(text);
  if (pieces.size() > selection.size()) pieces.resize(selection.size());
  // Every piece is judged before any line changes: all or nothing.
  size_t extra = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    std::vector<std::string> lines;
    if (EditorNotice notice = PlanReplace(selection[k], pieces[k], &lines)) return notice;
    extra += lines.size() - 1;
  }
  // Room from below the last line replaced: no line of the selection moves.
  if (EditorNotice notice = MakeRoom(extra, selection.back() + 1, nullptr, selection.back())) return notice;
  // From the last piece up, so a card that takes more lines moves only the
  // lines below it.
  std::vector<int32_t> added(pieces.size(), 0);
  for (size_t k = pieces.size(); k-- > 0;) DoReplaceLine(selection[k], pieces[k], &added[k]);
  list.ClearSelection();
  int32_t shift = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    list.Select(selection[k] + shift, true);
    shift += added[k];
  }
  return {};
}

EditorCommands::Selection EditorCommands::CardLines(int32_t index) {
  if (index >= 0 && index < lineCount && IsCardSlot(index)) {
    int32_t owner = index;
    while (owner > 0 && IsContinuation(store.Line(owner))) --owner;
    return CardLines(owner);
  }
  if (index < 0 || index >= lineCount || !IsCardAt(index)) return {index};
  // Back over open card lines (and the comments split off them, and blank
  // lines, which the readers pass over inside a card too) to the card's
  // first line.
  int32_t first = index;
  for (int32_t j = index - 1; j >= 0; --j) {
    const std::string line = store.Line(j);
    if (IsContinuation(line) || IsBlank(line)) continue;
    if (!IsOpenCardAt(j)) break;
    first = j;
  }
  // On from the first line to the one that closes the card.
  int32_t last = first;
  while (IsOpenCardAt(last)) {
    int32_t next = last + 1;
    while (next < lineCount && (IsContinuation(store.Line(next)) || IsBlank(store.Line(next)))) ++next;
    if (next >= lineCount || !IsCardAt(next)) break;
    last = next;
  }
  if (last < index) last = index;  // a lone open line before the index's own
  Selection lines;
  for (int32_t i = first; i <= last; ++i) lines.push_back(i);
  return lines;
}
