// The line commands of the editor's main dialog over the deck's lines and
// the list box that shows them: move, copy, delete, paste, insert and
// replace, keeping line i of the model and item i of the list together.
// Portable: the lines and the list are reached through the two interfaces
// below; the dialog shows the notices the commands return.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The deck's lines and their display texts.
class EditorLineStore {
public:
  virtual ~EditorLineStore() = default;
  virtual std::string Line(int32_t index) = 0;
  virtual std::string Display(int32_t index) = 0;
  virtual void Store(int32_t index, const std::string& line, const std::string& display) = 0;
  // The display text of a line (plain names, no electrostatic override).
  virtual std::string Classify(const std::string& line) = 0;
};

// What the commands do to the list box.
class EditorListView {
public:
  virtual ~EditorListView() = default;
  virtual void InsertItem(int32_t index, const std::string& text) = 0;
  virtual void DeleteItem(int32_t index) = 0;
  virtual void ReplaceItem(int32_t index, const std::string& text) = 0;
  virtual void Select(int32_t index, bool on) = 0;  // an index past the end is ignored
  virtual void ClearSelection() = 0;
};

// A message for the user: none, the "Ostrel Info" message or an error box.
struct EditorNotice {
  enum Kind { kNone, kMessage, kError };
  Kind kind = kNone;
  std::string text;
  std::string caption;  // of an error box
  explicit operator bool() const { return kind != kNone; }
  static EditorNotice Message(const char* text) { return {kMessage, text, ""}; }
  static EditorNotice Error(const char* text, const char* caption) { return {kError, text, caption}; }
};

class EditorCommands {
public:
  static constexpr int32_t kMaxLines = 1000;     // the model's slots
  static constexpr size_t kLineLength = 132;     // a slot's text
  static constexpr size_t kEditLinesLimit = 950;  // joined text of several lines
  enum class Source { kTypeButton, kInsert, kPaste };
  using Selection = std::vector<int32_t>;  // ascending

  // lineCount, shortView and the copy buffer are the dialog's own fields.
  EditorCommands(EditorLineStore& store, EditorListView& list, int32_t& lineCount, const int32_t& shortView,
                 std::vector<std::string>& copyBuffer);

  // Where an insertion goes: 0 in an empty list, else the one selected
  // line (before it, or after it). A notice when that is not one line.
  EditorNotice InsertPosition(const Selection& selection, Source source, bool before, int32_t* position) const;
  // Room for that many more lines; the notice that refuses them otherwise.
  EditorNotice RoomFor(size_t lines) const;

  EditorNotice MoveUp(const Selection& selection);
  EditorNotice MoveDown(const Selection& selection);
  EditorNotice Delete(const Selection& selection, bool before);
  EditorNotice Copy(const Selection& selection);
  EditorNotice Paste(const Selection& selection, bool before);

  // The non-empty lines of a text (split at CR and LF).
  static std::vector<std::string> SplitLines(const std::string& text);
  // Each line inserted at the position, which advances; the new line is
  // selected after each. Refused whole when the model has no room.
  EditorNotice InsertLines(int32_t position, const std::vector<std::string>& lines);
  // Makes room at the position (the line count grows), stores the line cut
  // to a slot, inserts its item.
  void InsertLine(int32_t position, const std::string& line);
  // Stores the line (cut to a slot) and its display text at the index and
  // replaces its item.
  void ReplaceLine(int32_t index, const std::string& line);

  // The selected lines each followed by CR LF, or the error that they are
  // too many for one edit.
  EditorNotice JoinLines(const Selection& selection, std::string* joined);
  // The k-th non-empty line of the text replaces the k-th selected line.
  // The text exactly as JoinLines gave it changes nothing (a selected empty
  // line would otherwise shift the lines below it up).
  void ReplaceLines(const Selection& selection, const std::string& text);

  // The lines of the card that line index belongs to: a card whose line
  // holds no ';' (or begins a card after it) goes on over the next lines (as the keyword editor writes
  // a long matrix row) up to the line with its ';'. The line alone when it
  // is no card or the card holds one line; continuation slots between the
  // lines are part of it.
  Selection CardLines(int32_t index);

  const std::vector<std::string>& CopyBuffer() const { return copyBuffer; }
  // The list item's text of a line in the current view.
  std::string ItemText(int32_t index);

private:
  void Exchange(int32_t a, int32_t b);
  void RemoveLine(int32_t index);
  void FillBuffer(const Selection& selection);

  EditorLineStore& store;
  EditorListView& list;
  int32_t& lineCount;
  const int32_t& shortView;
  std::vector<std::string>& copyBuffer;
};
