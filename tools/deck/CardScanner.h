// The free-format card scanner: reads a deck's lines as a line buffer of at
// least 135 columns (a longer line whole), where several cards may share a
// line and one card may run over several lines. Numbers, labels and
// comments never continue on the next line.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Deck.h"

namespace deck {

// Why scanning stopped before the end of the sequence.
struct ScanStop {
  enum Kind { EndOfFile, ScanError } kind = EndOfFile;
  size_t line = 0;        // 0-based line index of the offending character
  size_t column = 0;      // 1-based column in the line buffer
  std::string lineText;   // the line buffer (135 columns, or the whole longer line)
};

// A card as scanned, before the checks of a particular reader. card.vary
// holds the vary codes of all 30 positions; a reader cuts it to the fields
// it keeps.
struct ScannedCard {
  Card card;
  size_t fieldsRead = 0;   // may exceed the 30 fields kept
  bool labelTooLong = false;
};

class CardScanner {
 public:
  static constexpr size_t kColumns = 135;  // a shorter line is padded to them
  static constexpr size_t kMaxFields = 30;
  static constexpr size_t kMaxText = 132;  // titles and comments

  enum class Mode { NewLine, Next, Skip };

  // Scans lines[firstLine..]. Messages (one console line each, empty lines
  // as one blank) go to *messages.
  CardScanner(const std::vector<std::string>& lines, size_t firstLine,
              std::vector<std::string>* messages);

  // Throws ScanStop{EndOfFile} when a line is needed past the last one.
  void NextChar(Mode mode);
  char Current() const { return CharAt(column_); }
  size_t Line() const { return line_; }
  size_t Column() const { return column_; }
  size_t NextUnreadLine() const { return nextLine_; }
  const std::string& Buffer() const { return buffer_; }

  // Reads comments while the current character opens one; each text goes to
  // fileComment. Leaves the next non-blank character current.
  void ReadComments(const std::function<void(const std::string&)>& fileComment);

  // The text from the current delimiter to its next occurrence on the line
  // (to the line's last non-blank character when there is none); the closing
  // delimiter (or the last column) becomes current.
  std::string ReadDelimited();

  // Reads an optional title (current character a delimiter) and the
  // indicator integer behind it, with the comments around them; the first
  // character of the first card is current afterwards.
  void ReadTitleAndIndicator(std::string* title, bool* hasTitle, int32_t* indicator,
                             const std::function<void(const std::string&)>& fileComment);

  // Reads the next card into *scanned; false at the SENTINEL (no field read).
  // A card ended by the SENTINEL's "S" is returned, and the next call returns
  // false at once. Comments before the card go to fileComment.
  bool ReadCard(ScannedCard* scanned, const std::function<void(const std::string&)>& fileComment);

  // Starts again at lines[firstLine] (after a SENTINEL line).
  void Restart(size_t firstLine) {
    nextLine_ = firstLine;
    sentinelPending_ = false;
  }

  // Scan error at the given column of the current line.
  [[noreturn]] void Fail(size_t column) const;

 private:
  char CharAt(size_t column) const {
    return column >= 1 && column <= buffer_.size() ? buffer_[column - 1] : ' ';
  }
  void LoadLine();
  void SkipBlanks();
  void Advance();
  bool ParseInteger(int32_t* value);
  float ParseReal();
  void ReadVaryDigits(Card* card);

  const std::vector<std::string>& lines_;
  std::vector<std::string>* messages_;
  size_t nextLine_;
  size_t line_ = 0;
  size_t column_ = 0;
  std::string buffer_;
  bool sentinelPending_ = false;
};

}  // namespace deck
