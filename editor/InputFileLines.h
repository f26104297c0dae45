// The graphical editor's model of FOR001.DAT: the deck's lines ("slots")
// exactly as they stand in the file, beside each a short display text that
// names the line, and the deck's mode flags. Lines are text; only an
// element dialog rebuilds a card from fields.
//
// What the model changes in a deck: the part of a line from its first '('
// outside a label on lives in a continuation slot ("_(...") and is joined
// again on writing;
// slots hold at most 132 characters; the model has 1000 slots and a file of
// more than 1000 lines is shown as its first 995, the others kept aside and
// written back after the slots. Lines the reading had to cut are counted
// (LinesLostOnReading), so a caller can warn before it writes them back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "TextFileBuffer.h"

class InputFileLines : public TextFileBuffer {
public:
  static constexpr int32_t kSlotCount = 1000;
  static constexpr size_t kSlotLength = 132;
  static constexpr size_t kDisplayLength = 30;
  static constexpr size_t kTokenLength = 20;
  static constexpr int32_t kTokenCount = 20;
  static constexpr size_t kTemplateLength = 135;
  // A file of more than kSlotCount lines is read as its first kReadLimit.
  static constexpr int32_t kReadLimit = 995;

  // Kind codes of ClassifyLine and TypeFromShortName besides the type codes.
  enum : int32_t { kEmpty = -4, kComment = -3, kSentinel = -2, kIndicator = -1, kTitle = 0 };

  // Reads and classifies the file; a missing or unreadable file gives an
  // empty model.
  explicit InputFileLines(const std::string& path);
  ~InputFileLines() override;

  int32_t LineCount() const { return lineCount; }

  // The slot's text from offset on ("" past its end or for an index out of
  // range); makes the index the current line index.
  std::string GetLine(int32_t index, int32_t offset = 0);
  // Stores the text cut to 132 characters; an index out of range is ignored.
  void SetLine(const std::string& text, int32_t index);
  std::string GetDisplayText(int32_t index);
  void SetDisplayText(const std::string& text, int32_t index);

  // Writes the line's display text, updates the mode flags and returns its
  // kind: a type code (its absolute value, also for codes without a name),
  // or one of the kinds above. quadArg/prismArg (0 or 1) force the
  // electrostatic names of codes 5 and 4.
  int32_t ClassifyLine(const std::string& line, std::string& display, int32_t quadArg = 0,
                       int32_t prismArg = 0);
  // The kind ClassifyLine gives the line, with no display text and no
  // change of the mode flags (the list's drawing asks it).
  static int32_t KindOfLine(const std::string& line);
  // Whether a line can be part of a card, as the deck's readers take one:
  // not empty, no title, comment, SENTINEL or lone integer (indicator, ray
  // count); a card behind a comment the line begins with counts. Needs no
  // mode: a card's first line or one it goes on over.
  static bool IsCardLine(const std::string& line);
  // A line whose first word is SENTINEL ("SENTINEL (end)").
  static bool IsSentinelLine(const std::string& line);
  // A blank between words (a carriage return inside a line too: the
  // engine takes it for one).
  static bool IsBlankChar(char c);
  // A card line whose (last) card goes on over the next line: no ';' on it,
  // or a card begun after its last ';'.
  static bool IsOpenCardLine(const std::string& line);
  // Whether the text goes on after its last ';' (outside labels and
  // comments) with a card, or holds none: a card line that does is open.
  static bool EndsOpen(const std::string& line);
  // A card line that holds more than one card ("16; 5. 25.0 ;"): its ';'s
  // outside labels and comments. An element dialog takes one card.
  static bool HoldsSeveralCards(const std::string& line);
  // A line that is one integer: an indicator (or ray count) where a
  // section begins.
  static bool IsIndicatorLine(const std::string& line);
  // The same past the comments the line begins with ("(c)1"): an indicator
  // where a sequence begins, else a card's type code going on below.
  static bool IsLoneIntegerLine(const std::string& line);
  // The kind that a display text or short-view text stands for.
  static int32_t TypeFromShortName(const std::string& text);
  // The card's label (text up to its last ';', last of its first 20 tokens,
  // quoted); returns its length, 0 when there is none.
  int32_t ExtractLabel(const std::string& card, std::string& label);
  // The slot's text for the list's short view.
  std::string ShortText(int32_t index, int32_t zembra);

  static std::string IoCodeDescription(int32_t code, int32_t zembra);
  static std::string UnitsCodeDescription(int32_t code, int32_t zembra);
  static std::string ParameterCodeDescription(int32_t code, int32_t zembra);

  // The default card of the type, or "" for a type without one.
  const std::string& ElementTemplate(int32_t code);
  // Fills the first slots with a new deck in the model's mode; returns how
  // many (7 in a Zembra deck, else 9).
  int32_t NewFileTemplate();

  // Writes the first count slots (continuations joined), then the lines
  // not loaded, through the one replace helper. Nothing happens for count <= 0 (true). False when the
  // file could not be written; the old file is then unchanged.
  bool WriteInputFile(const std::string& path, int32_t count, std::string* error = nullptr);
  // The file lines that the first count slots make (a continuation joined
  // to the line before it, or, where no line of its own precedes it, its
  // comment on a line of its own), then the lines not loaded.
  std::vector<std::string> LinesToWrite(int32_t count) const;
  // The file lines that slots make (the same rule); *slotOfLine (when
  // given) the slot each begins in.
  static std::vector<std::string> FileLines(const std::vector<std::string>& slots,
                                            std::vector<int32_t>* slotOfLine = nullptr);
  // Whether a slot is a comment that the writer joins to the slot before it.
  static bool JoinsLineBefore(const std::string& before, const std::string& slot);
  // The file lines kept aside after the slots (LinesNotLoaded of them).
  const std::vector<std::string>& LinesKeptAside() const { return notLoaded; }

  // The mode flags and display texts as the first count lines give them,
  // from the flags' initial values on: after an edit a flag follows the
  // cards that stand in the deck, not those that once did.
  void RefreshModeFlags(int32_t count);

  int32_t IsZembraInput() const { return zembraFlag; }
  int32_t IsUpdateMode() const { return updateFlag; }
  int32_t IsBendAngleMode() const { return bendAngleFlag; }
  int32_t IsMultipleScattering() const { return multipleScatteringFlag; }
  int32_t ElectrostaticQuadFlag() const { return elstatQuadFlag; }
  int32_t ElectrostaticPrismFlag() const { return elstatPrismFlag; }
  int32_t CurrentLineIndex() const { return currentLine; }

  // Whether electrostatic quadrupoles (prisms) are on for the element at
  // line n: the last "16." card above it with code 96/95 (94/93) decides.
  int32_t ElectrostaticQuadModeAt(int32_t n);
  int32_t ElectrostaticPrismModeAt(int32_t n);

  // File lines that the reading could not hold whole: cut at 132
  // characters, longer than a piece, or holding a NUL.
  int32_t LinesLostOnReading() const { return linesLost; }
  // File lines beyond what the slots hold (a file of more than 1000 lines
  // is shown as its first 995): kept as they are and written after the
  // slots, so a save never cuts the deck's end.
  int32_t LinesNotLoaded() const { return static_cast<int32_t>(notLoaded.size()); }
  // Lines of the file as the text buffer counts them.
  int32_t FileLineCount() const { return fileLines; }

private:
  void ReadFile();
  // Of the slots the reading filled: a blank line or one of comments alone
  // (no card behind them), and a line whose card goes on over the next.
  bool IsBetweenCards(int32_t index) const;
  bool GoesOnBelow(int32_t index) const;
  int32_t ElectrostaticModeAt(int32_t n, int32_t on, int32_t off);
  // Whether the slot at index holds the trimmed text as the deck's
  // indicator line: below the title, after nothing but comments.
  bool IsIndicatorSlot(int32_t index, const std::string& trimmed) const;
  // The type code of the line at index (absolute value of a leading integer
  // that is followed by a further token), -1 when it has none.
  int32_t CardCodeAt(int32_t index);

  std::vector<std::string> slots;
  std::vector<std::string> displayTexts;
  std::vector<std::string> labelTokens;
  int32_t lineCount = 0;
  int32_t updateFlag = 1;
  int32_t bendAngleFlag = 0;
  int32_t elstatQuadFlag = 0;
  int32_t elstatPrismFlag = 0;
  std::string templateBuffer;
  int32_t zembraFlag = 0;
  int32_t multipleScatteringFlag = 0;
  int32_t currentLine = 1;
  int32_t linesLost = 0;
  int32_t fileLines = 0;
  std::vector<std::string> notLoaded;
};
