#include "EditorCommands.h"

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
const char kNoRoom[] = "No room for more lines: the input holds at most 1000 !";

bool IsContinuation(const std::string& line) { return line.compare(0, 2, "_(") == 0; }

bool IsCardText(const std::string& line) { return InputFileLines::IsCardLine(line); }

bool IsOpenCard(const std::string& line) { return InputFileLines::IsOpenCardLine(line); }

std::string Cut(const std::string& line) {
  return line.size() > EditorCommands::kLineLength ? line.substr(0, EditorCommands::kLineLength) : line;
}
}  // namespace

EditorCommands::EditorCommands(EditorLineStore& lines, EditorListView& view, int32_t& count, const int32_t& shortFlag,
                               std::vector<std::string>& buffer)
    : store(lines), list(view), lineCount(count), shortView(shortFlag), copyBuffer(buffer) {}

std::string EditorCommands::ItemText(int32_t index) {
  return shortView ? store.Display(index) : store.Line(index);
}

EditorNotice EditorCommands::InsertPosition(const Selection& selection, Source source, bool before,
                                            int32_t* position) const {
  if (selection.size() >= 2)
    return EditorNotice::Error(kMoreThanOne, source == Source::kPaste ? kPasteModeError : kInsertModeError);
  if (lineCount <= 0) {
    *position = 0;
    return {};
  }
  if (selection.empty()) return EditorNotice::Message(source == Source::kTypeButton ? kNoPosition : kNoElement);
  *position = before ? selection[0] : selection[0] + 1;
  return {};
}

EditorNotice EditorCommands::RoomFor(size_t lines) const {
  if (lineCount < 0 || lines > static_cast<size_t>(kMaxLines - lineCount)) return EditorNotice::Message(kNoRoom);
  return {};
}

void EditorCommands::Exchange(int32_t a, int32_t b) {
  std::string lineA = store.Line(a), displayA = store.Display(a);
  std::string lineB = store.Line(b), displayB = store.Display(b);
  store.Store(a, lineB, displayB);
  store.Store(b, lineA, displayA);
  list.ReplaceItem(a, ItemText(a));
  list.ReplaceItem(b, ItemText(b));
}

EditorNotice EditorCommands::MoveUp(const Selection& selection) {
  if (selection.empty()) return EditorNotice::Message(kNoElement);
  if (selection.front() <= 0) return EditorNotice::Message(kTopReached);
  for (int32_t k : selection) {
    Exchange(k, k - 1);
    list.Select(k, false);
    list.Select(k - 1, true);
  }
  return {};
}

EditorNotice EditorCommands::MoveDown(const Selection& selection) {
  if (selection.empty()) return EditorNotice::Message(kNoElement);
  if (selection.back() >= lineCount - 1) return EditorNotice::Message(kBottomReached);
  for (auto k = selection.rbegin(); k != selection.rend(); ++k) {
    Exchange(*k, *k + 1);
    list.Select(*k, false);
    list.Select(*k + 1, true);
  }
  return {};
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

EditorNotice EditorCommands::Delete(const Selection& selection, bool before) {
  if (selection.empty()) return EditorNotice::Message(kNoElement);
  FillBuffer(selection);
  for (auto k = selection.rbegin(); k != selection.rend(); ++k) RemoveLine(*k);
  const int32_t first = selection.front();
  const int32_t s = first > 0 ? first - 1 : 0;
  list.Select(before ? s + 1 : s, true);
  return {};
}

EditorNotice EditorCommands::Copy(const Selection& selection) {
  if (selection.empty()) return EditorNotice::Message(kNoElement);
  FillBuffer(selection);
  list.ClearSelection();
  list.Select(selection.back(), true);
  return {};
}

EditorNotice EditorCommands::Paste(const Selection& selection, bool before) {
  int32_t position = 0;
  if (EditorNotice notice = InsertPosition(selection, Source::kPaste, before, &position)) return notice;
  if (copyBuffer.empty()) return EditorNotice::Message(kBufferEmpty);
  if (EditorNotice notice = RoomFor(copyBuffer.size())) return notice;
  for (const std::string& line : copyBuffer) InsertLine(position++, line);
  list.ClearSelection();
  list.Select(position - 1, true);
  return {};
}

void EditorCommands::InsertLine(int32_t position, const std::string& line) {
  for (int32_t i = lineCount - 1; i >= position; --i) store.Store(i + 1, store.Line(i), store.Display(i));
  ++lineCount;
  const std::string text = Cut(line);
  store.Store(position, text, store.Classify(text));
  list.InsertItem(position, ItemText(position));
}

void EditorCommands::ReplaceLine(int32_t index, const std::string& line) {
  const std::string text = Cut(line);
  store.Store(index, text, store.Classify(text));
  list.ReplaceItem(index, ItemText(index));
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

EditorNotice EditorCommands::InsertLines(int32_t position, const std::vector<std::string>& lines) {
  if (EditorNotice notice = RoomFor(lines.size())) return notice;
  for (const std::string& line : lines) {
    InsertLine(position, line);
    list.ClearSelection();
    list.Select(position, true);
    ++position;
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

void EditorCommands::ReplaceLines(const Selection& selection, const std::string& text) {
  std::string joined;
  const bool unchanged = !JoinLines(selection, &joined) && text == joined;
  list.ClearSelection();
  if (unchanged) {
    for (int32_t i : selection) list.Select(i, true);
    return;
  }
  std::vector<std::string> pieces = SplitLines(text);
  for (size_t k = 0; k < pieces.size() && k < selection.size(); ++k) {
    ReplaceLine(selection[k], pieces[k]);
    list.Select(selection[k], true);
  }
}

EditorCommands::Selection EditorCommands::CardLines(int32_t index) {
  if (index < 0 || index >= lineCount || !IsCardText(store.Line(index))) return {index};
  // Back over open card lines (and the comments split off them) to the
  // card's first line.
  int32_t first = index;
  for (int32_t j = index - 1; j >= 0; --j) {
    const std::string line = store.Line(j);
    if (IsContinuation(line)) continue;
    if (!IsOpenCard(line)) break;
    first = j;
  }
  // On from the first line to the one that closes the card.
  int32_t last = first;
  while (IsOpenCard(store.Line(last))) {
    int32_t next = last + 1;
    while (next < lineCount && IsContinuation(store.Line(next))) ++next;
    if (next >= lineCount || !IsCardText(store.Line(next))) break;
    last = next;
  }
  if (last < index) last = index;  // a lone open line before the index's own
  Selection lines;
  for (int32_t i = first; i <= last; ++i) lines.push_back(i);
  return lines;
}
