// The line commands of the editor's main dialog over the deck's lines and
// the list box that shows them: move, copy, delete, paste, insert and
// replace, keeping line i of the model and item i of the list together.
// Portable: the lines and the list are reached through the two interfaces
// below; the dialog shows the notices the commands return.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DeckReading.h"

// The deck's lines and their display texts.
class EditorLineStore {
public:
  virtual ~EditorLineStore() = default;
  virtual std::string Line(int32_t index) = 0;
  virtual std::string Display(int32_t index) = 0;
  virtual void Store(int32_t index, const std::string& line, const std::string& display) = 0;
  // The display text of a line (plain names, no electrostatic override).
  virtual std::string Classify(const std::string& line) = 0;
  // The same of the line just stored at the index (the model reads some
  // lines by where they stand: the first is the title).
  virtual std::string ClassifyAt(int32_t /*index*/, const std::string& line) { return Classify(line); }
  // The deck's lines past the list, kept as they are and written after it.
  virtual std::vector<std::string> LinesKeptAside() { return {}; }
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

// A list box that shows nothing, for commands run on lines alone.
class NoListView : public EditorListView {
public:
  void InsertItem(int32_t, const std::string&) override {}
  void DeleteItem(int32_t) override {}
  void ReplaceItem(int32_t, const std::string&) override {}
  void Select(int32_t, bool) override {}
  void ClearSelection() override {}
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
  // A place where a line would break the deck is left for the nearest one
  // that cannot: after the title and indicator, after the comment split off
  // a line (it stays with its line), before or after a card over several
  // lines rather than inside it.
  EditorNotice InsertPosition(const Selection& selection, Source source, bool before, int32_t* position);
  // Whether cards and comments may go at the position: inside a sequence,
  // after its indicator; not after a SENTINEL or before an indicator. The
  // notice that refuses them otherwise.
  EditorNotice ElementsFit(int32_t position);
  // The same for lines to insert there, unless they begin a section of
  // their own: lines that begin with a title are a sequence, which goes
  // whole (to its SENTINEL) after a SENTINEL only; lines that begin with a
  // SENTINEL end a sequence and begin the next, which goes only where a
  // sequence's cards end (SentinelBlockFits).
  EditorNotice LinesFit(int32_t position, const std::vector<std::string>& lines);
  // The deck's head that no command moves, deletes or inserts into: the
  // title line and the indicator line after it (with a comment split off
  // it); 0 when the second line is no indicator.
  int32_t HeadLines();
  // Room for that many more lines, counting the comments split off their
  // lines that can go back on them (MakeRoom); the notice that refuses
  // them otherwise.
  EditorNotice RoomFor(size_t lines);
  // Makes the room: where the list is full, comments split off their card
  // lines go back on them (the deck's text stays byte for byte), first
  // those from line `from` on, then, when *shifts is given, those above it
  // (*shifts moves up with each). Line `keep` and its comment stay apart.
  EditorNotice MakeRoom(size_t lines, int32_t from, int32_t* shifts = nullptr, int32_t keep = -1);

  // Every command below that changes lines leaves a deck whose sequences
  // read (each a title or none, its indicator, its cards and its SENTINEL,
  // one more SENTINEL closing the deck) as it found it: what would break
  // them is refused whole, with the reason. A deck that did not read so
  // before is left to the commands' own rules.

  // A move takes whole cards, each line with the comment split off it, one
  // place: over the card (or line) next to them. Cards and comments stop at
  // a SENTINEL, an indicator or a title; those lines themselves, every
  // sequence's head among them, stay in place.
  EditorNotice MoveUp(const Selection& selection);
  EditorNotice MoveDown(const Selection& selection);
  // Delete and Copy take the cards the selection touches whole; a comment
  // split off a deleted line stays, as a comment line of its own. A title,
  // indicator or SENTINEL goes only with the whole fit sequence it belongs
  // to (its title or indicator down to its SENTINEL).
  EditorNotice Delete(const Selection& selection, bool before);
  EditorNotice Copy(const Selection& selection);
  // Cards and comments go only where ElementsFit; a comment split off a
  // line goes on the card line it is pasted after, else on a line of its own.
  EditorNotice Paste(const Selection& selection, bool before);

  // The non-empty lines of a text (split at CR and LF).
  static std::vector<std::string> SplitLines(const std::string& text);
  // All its lines, empty ones too (CR LF, CR or LF ends one).
  static std::vector<std::string> LinesOf(const std::string& text);
  // Each line inserted at the position, which advances; the new line is
  // selected after each. Refused whole when the model has no room.
  EditorNotice InsertLines(int32_t position, const std::vector<std::string>& lines);
  // Makes room at the position (the line count grows), stores the line,
  // inserts its item and selects the (last) new line. A card longer than a slot goes on over further lines
  // (*inserted tells how many lines it took); other text longer than a
  // slot is refused, as a card's word longer than a line is.
  EditorNotice InsertLine(int32_t position, const std::string& line, int32_t* inserted = nullptr);
  // Stores the line and its display text at the index and replaces its
  // item; a card longer than a slot goes on over lines inserted after it.
  // A SENTINEL stays a SENTINEL, a sequence's title a title and its
  // indicator an indicator.
  EditorNotice ReplaceLine(int32_t index, const std::string& line, int32_t* added = nullptr);
  // The lines a text takes in the deck: a card longer than a slot broken at
  // blanks (outside its label) over lines of at most a slot, each further
  // line beginning with a blank; other text as it is. Empty when a card
  // holds a word too long for any line, or other text is longer than a slot.
  static std::vector<std::string> SlotLines(const std::string& line);

  // The selected lines each followed by CR LF, or the error that they are
  // too many for one edit.
  EditorNotice JoinLines(const Selection& selection, std::string* joined);
  // The k-th line of the text replaces the k-th selected line: of all its
  // lines when it has one for each selected line, else of its non-empty
  // ones. The text exactly as JoinLines gave it changes nothing.
  EditorNotice ReplaceLines(const Selection& selection, const std::string& text);

  // The lines of the card that line index belongs to: a card whose line
  // holds no ';' (or begins a card after it) goes on over the next lines
  // (as the keyword editor writes a long matrix row) up to the line with
  // its ';'. The line alone when it is no card or the card holds one line;
  // continuation slots and blank lines between its lines are part of it.
  Selection CardLines(int32_t index);

  // The selection with every card it touches whole.
  Selection WholeCards(const Selection& selection);

  const std::vector<std::string>& CopyBuffer() const { return copyBuffer; }
  // The list item's text of a line in the current view.
  std::string ItemText(int32_t index);

  // What each line in use is to the deck's sequences, as the readers take
  // them, and whether they read.
  enum class Role { kBody, kHead, kTitle, kIndicator, kSentinel, kClosing, kBeyond };
  struct Sequences {
    bool sound = false;
    std::string problem;  // why they do not read
    int32_t problemLine = -1;
    std::vector<Role> roles;
    // The fit sequences: from the title (or the indicator) to the SENTINEL.
    std::vector<std::pair<int32_t, int32_t>> fits;
  };
  Sequences ReadSequences();
  // How the other programs read the lines as the editor would write them
  // (DeckReading); problemLine and beamProblemLine are list lines here.
  DeckReading Reading();

  // Whether the command would be done, tried on a copy of the lines: its
  // notice (the reason it is refused) or none. Nothing changes. For the
  // element dialog, which stays open on a refusal.
  EditorNotice TryReplaceLine(int32_t index, const std::string& line);
  EditorNotice TryInsertLine(int32_t position, const std::string& line);

private:
  // The command on a copy of the lines first: refused when it would break
  // sequences that read (or leave lines past the closing SENTINEL, or a fit
  // sequence fewer, unless sequences may go), else run on the lines.
  // With tryOnly, the copy alone.
  EditorNotice Guarded(const std::function<EditorNotice(EditorCommands&)>& command, bool removesSequences = false,
                       bool tryOnly = false);
  // Whether the comment slot at index goes back on the line before it.
  bool Rejoinable(int32_t index);
  void Rejoin(int32_t index);
  EditorNotice DoMoveUp(const Selection& selection);
  EditorNotice DoMoveDown(const Selection& selection);
  EditorNotice DoDelete(const Selection& selection, bool before);
  EditorNotice DoPaste(const Selection& selection, bool before);
  EditorNotice DoInsertLines(int32_t position, const std::vector<std::string>& lines);
  // *at (when given): where the lines went, room made above moving it.
  EditorNotice DoInsertLine(int32_t position, const std::string& line, int32_t* inserted, int32_t* at = nullptr);
  EditorNotice DoReplaceLine(int32_t index, const std::string& line, int32_t* added);
  EditorNotice DoReplaceLines(const Selection& selection, const std::string& text);
  // The notice of a move whose lines hold a title, indicator or SENTINEL.
  EditorNotice MovesSectionLines(const Selection& lines);
  // A title, indicator or SENTINEL among the lines to delete whose whole
  // fit sequence is not among them: the notice that refuses the delete.
  EditorNotice DeletesPartOfASequence(const Selection& lines);
  // A block that begins with a SENTINEL: the end of the sequence it lands
  // in and the start of a new one, which goes only where a sequence's cards
  // end; a SENTINEL alone only at the end of the list.
  EditorNotice SentinelBlockFits(int32_t position, const std::vector<std::string>& lines);
  // A line that takes no place in the deck: the reason.
  static EditorNotice TooLong(const std::string& line);
  // Whether the text may stand where line index does: a SENTINEL stays a
  // SENTINEL, the deck's indicator an integer, a fit sequence's title a
  // title (or nothing) and its indicator -1 or -9.
  EditorNotice KeepsItsPlace(int32_t index, const std::string& text);
  // The lines a replacement of line index stores, or why it is refused.
  EditorNotice PlanReplace(int32_t index, const std::string& line, std::vector<std::string>* pieces);
  void RemoveLine(int32_t index);
  void FillBuffer(const Selection& selection);
  void StoreLine(int32_t index, const std::string& text);
  // A comment split off a line that an edit left after a line it cannot go
  // on (no card closed there) becomes a comment line of its own.
  // With join, it stays on a card line closed before it.
  void Settle(int32_t index, bool join);
  // The moving unit that begins at the index (a card with the comments
  // split off its lines) and the one that ends there.
  int32_t UnitEnd(int32_t first);
  int32_t UnitStart(int32_t last);
  // The lines a move of the selection takes: the units of its lines.
  Selection MovingUnits(const Selection& selection);
  // Lines a to b change places with the lines b + 1 to c.
  void Rotate(int32_t a, int32_t b, int32_t c);
  // A line no card or comment moves over: title, indicator, SENTINEL.
  bool IsSectionLine(int32_t index);
  // A lone integer is an indicator only where a sequence begins; below it,
  // it begins or goes on with a card over several lines ("5" over
  // "0.5 5.0 100.0 ;").
  bool IsIndicatorAt(int32_t index);
  EditorNotice SequenceFits(int32_t position, const std::vector<std::string>& lines);
  // An indicator and cards up to a SENTINEL: a sequence's body, which fits
  // only below a title that has none, at the end of the list.
  EditorNotice BodyFits(int32_t position);
  bool IsCardAt(int32_t index);
  bool IsOpenCardAt(int32_t index);
  // The last comment slot split off a card line when a card begins behind
  // its comment (" 3. 1.5 ; (c)3." over " 0.25 ;"), else -1.
  int32_t CardBehindSlot(int32_t index);
  // A comment slot that holds a card's first word: a line of that card.
  bool IsCardSlot(int32_t index);
  // A line that begins with a name inside a card over several lines.
  bool IsLabelGoingOn(int32_t index);

  EditorLineStore& store;
  EditorListView& list;
  int32_t& lineCount;
  const int32_t& shortView;
  std::vector<std::string>& copyBuffer;
};
