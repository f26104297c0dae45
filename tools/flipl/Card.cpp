/*
 * Implements a card's text as one string plus the fields where its source lines began (`breaks`),
 * the comments tied to those fields, and a `lead` comment. Positions are always recomputed from
 * blank-separated fields, so edits never store columns. `Replace` keeps breaks and comments on the
 * right fields after a text edit. `Uncommented` blanks out comment spans. `Lines` cuts the text
 * back into written lines at the breaks, putting each break's comments just before the line it
 * begins.
 */
#include "Card.h"

namespace flipl {

namespace {

// Character index of field `n` (0 is the type field) of a card's text, or
// npos when the card has fewer fields.
size_t FieldStart(const std::string& text, int n) {
  // Alternately skips blanks and non-blanks; for "  A BC", field 1 starts at index 4.
  size_t i = 0;
  for (int k = 0;; ++k) {
    i = text.find_first_not_of(kBlanks, i);
    if (i == std::string::npos || k == n) return i;
    i = text.find_first_of(kBlanks, i);
    if (i == std::string::npos) return i;
  }
}

// Index of the field that holds character `at`: the last one starting there
// or before.
int FieldAt(const std::string& text, size_t at) {
  // Counts field starts up to `at`; a position among leading blanks still counts as field 0, e.g.
  // "A BC" with at 3 gives 1.
  int field = -1;
  for (size_t i = 0; i <= at && i < text.size(); ++i)
    if (!IsBlankChar(text[i]) && (i == 0 || IsBlankChar(text[i - 1]))) ++field;
  return field < 0 ? 0 : field;
}

std::string TrimRight(const std::string& text) {
  size_t end = text.find_last_not_of(kBlanks);
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A written line: trailing blanks cut; a line whose text fills 132 columns
// keeps them all, the leading blank giving way rather than its last column.
std::string Written(std::string line) {
  line = TrimRight(line);
  if (line.size() > 132 && line[0] == ' ') line.erase(0, 1);
  return line;
}

}  // namespace

size_t SpanEnd(const std::string& text, size_t i, size_t end) {
  char open = text[i];
  // The span runs from the opener to its closer inclusive ('(' to ')', '<' to '>', any other
  // character to itself); an unclosed span, or one closing at or past `end`, stops at `end`.
  char closing = open == '(' ? ')' : open == '<' ? '>' : open;
  size_t e = text.find(closing, i + 1);
  return e == std::string::npos || e >= end ? end : e + 1;
}

char Card::At(int column) const {
  if (column < 1 || static_cast<size_t>(column) > text.size()) return ' ';
  return text[column - 1];
}

bool Card::HoldsAt(int column, const std::string& s) const {
  for (size_t i = 0; i < s.size(); ++i)
    if (At(column + static_cast<int>(i)) != s[i]) return false;
  return true;
}

void Card::Blank() {
  // The length is kept, so other cards' column-based reads still fit. With the breaks cleared,
  // every comment, the former lead included as field 0, is written after the card.
  text.assign(text.size(), ' ');
  breaks.clear();
  if (!lead.empty()) comments.insert(comments.begin(), Comment{0, TrimRight(lead)});
  lead.clear();
}

void Card::Replace(size_t at, size_t length, const std::string& with) {
  std::vector<size_t> starts;
  // Break positions are taken before the edit, because field numbers after it shift with the new
  // text.
  for (int field : breaks) starts.push_back(FieldStart(text, field));
  // A line that began with the replaced ';' (no label part) begins with the new one.
  bool fromSemicolon = at < text.size() && text[at] == ';';
  text.replace(at, length, with);
  size_t semicolon = with.rfind(';');
  std::vector<int> moved;
  for (size_t i = 0; i < breaks.size(); ++i) {
    size_t p = starts[i];
    if (p == std::string::npos) {
      moved.push_back(breaks[i]);
      continue;
    }
    if (p >= at + length) {
      // A break behind the replaced range shifts by the size difference: replacing 3 characters
      // with 5 moves one at at+4 to at+6.
      p = p - length + with.size();
    } else if (p > at || (p == at && fromSemicolon)) {
      // A break inside the range lands on the last ';' of the new text, or on its start when there
      // is none.
      p = at + (semicolon == std::string::npos ? 0 : semicolon);
    }
    moved.push_back(FieldAt(text, p));
  }
  // Comments follow their break to its new field number.
  for (Comment& comment : comments) {
    for (size_t i = 0; i < breaks.size(); ++i) {
      if (comment.field == breaks[i]) {
        comment.field = moved[i];
        break;
      }
    }
  }
  breaks = moved;
}

std::string Card::Uncommented() const {
  // A comment or label cannot run past the start of the card's next source line.
  std::vector<size_t> lineStarts;
  for (int field : breaks) {
    size_t at = FieldStart(text, field);
    if (at != std::string::npos) lineStarts.push_back(at);
  }
  std::string plain = text;
  for (size_t i = 0; i < plain.size(); ++i) {
    bool comment = OpensComment(plain[i]);
    if (!comment && !OpensLabel(plain[i])) continue;
    size_t lineEnd = plain.size();
    for (size_t start : lineStarts)
      if (start > i && start < lineEnd) lineEnd = start;
    size_t end = SpanEnd(plain, i, lineEnd);
    if (comment)
      for (size_t k = i; k < end; ++k) plain[k] = ' ';
    // Labels are skipped whole, so a comment opener inside one is left alone.
    i = end - 1;
  }
  return plain;
}

void Card::Put(int column, const std::string& s) {
  size_t at = static_cast<size_t>(column - 1);
  if (text.size() < at + s.size()) text.resize(at + s.size(), ' ');
  text.replace(at, s.size(), s);
}

std::vector<std::string> Card::Lines() const {
  std::string all = text.empty() || text[0] != ' ' ? " " + text : text;
  std::vector<size_t> cuts;
  std::vector<int> cutFields;
  for (int field : breaks) {
    size_t at = FieldStart(all, field);
    // Only strictly rising cuts are kept; a break that falls on an earlier cut's field or before
    // it is dropped, and its comments go to the end.
    if (at != std::string::npos && (cuts.empty() || at > cuts.back())) {
      cuts.push_back(at);
      cutFields.push_back(field);
    }
  }
  auto commentsAt = [this](int field, std::vector<std::string>* lines) {
    for (const Comment& comment : comments)
      if (comment.field == field) lines->push_back(Written(" " + comment.text));
  };
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    if (i > 0) commentsAt(cutFields[i - 1], &lines);
    size_t to = i < cuts.size() ? cuts[i] : all.size();
    std::string piece = TrimRight(all.substr(from, to - from));
    from = to;
    size_t first = piece.find_first_not_of(kBlanks);
    // A blank piece writes no line, but its break's comments are already out.
    if (first == std::string::npos) continue;
    // The lead replaces the first piece's leading blanks, ahead of its type field.
    if (i == 0 && !lead.empty()) piece = " " + lead + piece.substr(first);
    lines.push_back(Written(i > 0 ? " " + piece.substr(first) : piece));
  }
  // Comments whose break is gone (a label moved away, the card blanked)
  // follow the card.
  for (const Comment& comment : comments) {
    bool placed = false;
    for (int field : cutFields) placed = placed || comment.field == field;
    if (!placed) lines.push_back(Written(" " + comment.text));
  }
  return lines;
}

}  // namespace flipl
