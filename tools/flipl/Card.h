// One card of the beam line as the inversion sees it: a blank in column 1
// and the deck line's text from column 2 on. Columns are numbered from 1; a
// column past the end of the text reads as a blank.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace flipl {

// What the readers take for a blank between words.
constexpr const char* kBlanks = " \t\r\f";
inline bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; }
// A comment runs from '(' to ')' or from '<' to '>', a label between two of
// / ' "; either ends with its deck line when it is not closed. A ';' or '('
// inside a label is label text, a ';' or '/' inside a comment comment text.
inline bool OpensComment(char c) { return c == '(' || c == '<'; }
inline bool OpensLabel(char c) { return c == '/' || c == '\'' || c == '"'; }
// Index past the comment or label opening at text[i], or `end` when it does
// not close before that.
size_t SpanEnd(const std::string& text, size_t i, size_t end);

struct Card {
  std::string text;
  // Fields (0 is the type field) that began a new line in the deck: a card
  // written over several lines is held as one and split there again.
  std::vector<int> breaks;
  // Comment lines that stood between the card's lines, each written before
  // the line that begins with field `field` (one of the breaks).
  struct Comment {
    int field;
    std::string text;
  };
  std::vector<Comment> comments;
  // Comments that stood in front of the type field on the card's first
  // line ("(between the quads)3."), written there again.
  std::string lead;
  // The state the card had in the original line (an index into the
  // BeamLine's states), -1 for none; set for a card built by the inversion
  // (a rotation around a bend).
  int state = -1;
  bool built = false;
  // The deck line the card began on (1-based), 0 for a card the inversion built.
  int line = 0;
  // The card's number in the order read (from 1), 0 for a card the
  // inversion built: a card known again after the reversal.
  int serial = 0;

  Card() = default;
  explicit Card(std::string t) : text(std::move(t)) {}

  char At(int column) const;
  // True when the columns from `column` on hold `s` (blanks past the end).
  bool HoldsAt(int column, const std::string& s) const;
  // The card begins with `s` when its columns from column 2 on hold it.
  bool BeginsWith(const std::string& s) const { return HoldsAt(2, s); }
  bool IsBlank() const { return text.find_first_not_of(' ') == std::string::npos; }
  // Blanks the card; comments that stood inside or in front of it stay (as
  // comment lines).
  void Blank();
  // Overwrites columns from `column` on with `s`, growing the card as needed.
  void Put(int column, const std::string& s);
  // Replaces `length` characters from index `at` (a label part and its ';')
  // with `with`. The deck lines stay where they began: a line that began
  // inside the replaced text, or with its ';', begins at the new ';'; one
  // that began with a replaced label begins where it did.
  void Replace(size_t at, size_t length, const std::string& with);

  // The text with every comment blanked, column for column: what the readers
  // take for fields and ';'. A comment runs to its closing bracket or the end
  // of its deck line.
  std::string Uncommented() const;

  // The lines that write the card: split at its breaks with its comment
  // lines between them, trailing blanks cut.
  std::vector<std::string> Lines() const;
};

}  // namespace flipl
