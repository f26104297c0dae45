/*
 * Reads a deck's lines as one character stream through a line buffer with a 1-based column cursor.
 * LoadLine, Advance and SkipBlanks move the cursor and carry reading onto the next line. They
 * throw ScanStop with EndOfFile when no line is left, and Fail throws it with ScanError and the
 * position. Comment, text, integer, real and vary-digit parsers sit on that cursor. A caller first
 * loads a line with NextChar(NewLine), then calls ReadTitleAndIndicator, then ReadCard until it
 * returns false. sentinelPending_ carries a SENTINEL seen inside a card over to the next ReadCard
 * call until Restart clears it.
 */
#include "CardScanner.h"

#include <cfloat>
#include <cmath>

#include "CharacterSet.h"
#include "NumberScanner.h"

namespace deck {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// '&' counts as a sign; the callers make only '-' negative, so '&' reads as '+'.
bool IsSign(char c) { return c == '-' || c == '+' || c == '&'; }
}  // namespace

// No line is loaded yet: column_ 0 lies outside the buffer, so CharAt reads it as a blank until
// the first NextChar(NewLine).
CardScanner::CardScanner(const std::vector<std::string>& lines, size_t firstLine,
                         std::vector<std::string>* messages)
    : lines_(lines), messages_(messages), nextLine_(firstLine), buffer_(kColumns, ' ') {}

void CardScanner::LoadLine() {
  // Throwing instead of returning unwinds every parser at once up to the catch in ReadDeck or
  // ReadFitSequences.
  if (nextLine_ >= lines_.size()) {
    ScanStop stop;
    stop.kind = ScanStop::EndOfFile;
    throw stop;
  }
  line_ = nextLine_++;
  // The whole line, however long: a card cut at a column would run on into
  // the next line's card (the engine and the other tools take whole lines).
  const std::string& text = lines_[line_];
  // The buffer is at least kColumns wide, so its size differs from line to line and every bound
  // below uses buffer_.size().
  buffer_ = text.size() < kColumns ? PadRight(text, kColumns) : text;
  column_ = 1;
}

void CardScanner::Advance() {
  ++column_;
  // Stepping past the last column loads the next line at column 1, which is what lets a card run
  // over several lines.
  if (column_ > buffer_.size()) LoadLine();
}

void CardScanner::SkipBlanks() {
  while (CharAt(column_) == ' ') Advance();
}

// NewLine drops the rest of the current line, Next steps past the current character, and Skip
// keeps it. All three then skip blanks, which may load further lines.
void CardScanner::NextChar(Mode mode) {
  switch (mode) {
    case Mode::NewLine: LoadLine(); break;
    case Mode::Next: Advance(); break;
    case Mode::Skip: break;
  }
  SkipBlanks();
}

void CardScanner::Fail(size_t column) const {
  ScanStop stop;
  stop.kind = ScanStop::ScanError;
  stop.line = line_;
  stop.column = column;
  // The whole buffer goes with the stop so that AddScanError can print it with a caret under the
  // column.
  stop.lineText = buffer_;
  throw stop;
}

// Columns are 1-based and buffer_ is 0-based, hence the -1. Example: with "/AB/" at columns 1-4,
// start is 2, end stops at 4, the result is "AB" and column 4 becomes current.
std::string CardScanner::ReadDelimited() {
  char delimiter = Current();
  size_t start = column_ + 1;
  size_t end = start;
  while (end <= buffer_.size() && buffer_[end - 1] != delimiter) ++end;
  if (end > buffer_.size()) {
    // No closing delimiter on the line: the text ends with the line.
    column_ = buffer_.size();
    return TrimRight(buffer_.substr(start - 1));
  }
  column_ = end;
  return buffer_.substr(start - 1, end - start);
}

void CardScanner::ReadComments(const std::function<void(const std::string&)>& fileComment) {
  // Brackets do not nest: '(' ends at the first ')' and '<' at the first '>'.
  while (Current() == '(' || Current() == '<') {
    char closing = Current() == '(' ? ')' : '>';
    size_t start = column_ + 1;
    size_t end = start;
    while (end <= buffer_.size() && buffer_[end - 1] != closing) ++end;
    std::string text;
    if (end > buffer_.size()) {
      text = TrimRight(buffer_.substr(start - 1));
      column_ = buffer_.size();
    } else {
      text = buffer_.substr(start - 1, end - start);
      column_ = end;
    }
    if (text.size() > kMaxText) {
      messages_->push_back(" COMMENT TRUNCATED TO 132 CHARS.");
      // The cut to kMaxText comes with a message, and the message's 132 is fixed text.
      text.resize(kMaxText);
    }
    if (fileComment) fileComment(text);
    // Steps past the closing character so that the loop test sees the next non-blank character,
    // possibly on a later line.
    NextChar(Mode::Next);
  }
}

// On false nothing is consumed, because the sign and digits are read through the local index i.
bool CardScanner::ParseInteger(int32_t* value) {
  size_t i = column_;
  bool negative = false;
  if (IsSign(CharAt(i))) negative = CharAt(i++) == '-';
  if (!IsDigit(CharAt(i))) return false;
  int64_t v = 0;
  while (IsDigit(CharAt(i))) {
    v = v * 10 + (CharAt(i) - '0');
    // v is 64-bit, so the check fires before it can wrap. The magnitude must stay within INT32_MAX
    // whatever the sign.
    if (v > INT32_MAX) Fail(column_);
    ++i;
  }
  column_ = i;
  *value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

// Builds a C-style number text for NumberValue: an optional '-', digits with at most one point,
// and an optional exponent. Example: "&2.5E3" becomes "2.5e3".
float CardScanner::ParseReal() {
  size_t first = column_;
  size_t i = column_;
  std::string text;
  if (IsSign(CharAt(i))) {
    if (CharAt(i) == '-') text += '-';
    ++i;
  }
  size_t digits = 0;
  bool point = false;
  for (;;) {
    char c = CharAt(i);
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.') {
      if (point) Fail(i);
      point = true;
    } else {
      break;
    }
    text += c;
    ++i;
  }
  // A lone sign or a lone '.' has no digits and fails at the character after it.
  if (digits == 0) Fail(i);
  char c = CharAt(i);
  if (c == 'E') {
    ++i;
    text += 'e';
    if (IsSign(CharAt(i))) text += CharAt(i++) == '-' ? '-' : '+';
    if (!IsDigit(CharAt(i))) Fail(i);
    while (IsDigit(CharAt(i))) text += CharAt(i++);
  } else if (IsSign(c) && IsDigit(CharAt(i + 1))) {
    // '1.5-3' is 1.5E-3
    text += 'e';
    text += c == '-' ? '-' : '+';
    ++i;
    while (IsDigit(CharAt(i))) text += CharAt(i++);
  }
  double v = numbers::NumberValue(text.data(), text.size());
  // A value beyond single precision cannot be held: it is no number of the
  // deck. One that rounds to the largest float is held as it (3.4028235E38,
  // as the engine reads it); a value other than 0 that rounds to 0 is lost.
  const double beyond = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);  // rounds to infinity
  if (!(std::fabs(v) < beyond)) Fail(first);
  // Values between FLT_MAX and beyond are clamped rather than converted, so the cast never meets
  // an out-of-range value.
  float held = std::fabs(v) > FLT_MAX ? (v < 0 ? -FLT_MAX : FLT_MAX) : static_cast<float>(v);
  // Only a written zero may give 0; a nonzero value that rounds to zero fails at the number's
  // first column.
  if (held == 0.0f && v != 0.0) Fail(first);
  column_ = i;
  return held;
}

// Each letter or digit after the '.' is one vary code, optionally signed. Example: "14.3-A" gives
// vary[1]=3 and vary[2]=-10. The first other character, usually a blank, stays current.
void CardScanner::ReadVaryDigits(Card* card) {
  // The current character is the '.' after the type code.
  size_t stored = 0;
  ++column_;
  for (;;) {
    char c = CharAt(column_);
    int sign = 1;
    if (IsSign(c)) {
      sign = c == '-' ? -1 : 1;
      ++column_;
      c = CharAt(column_);
      // A sign must be followed by a code character, or the scan fails at that character.
      if (VaryCodeValue(c) < 0) Fail(column_);
    }
    int code = VaryCodeValue(c);
    if (code < 0) return;
    // Slot 0 belongs to the type field, so slots 1-29 are filled and further codes are read but
    // dropped.
    if (stored < kMaxFields - 1) {
      card->vary[1 + stored] = sign * code;
      ++stored;
    }
    ++column_;
  }
}

void CardScanner::ReadTitleAndIndicator(std::string* title, bool* hasTitle, int32_t* indicator,
                                        const std::function<void(const std::string&)>& fileComment) {
  ReadComments(fileComment);
  title->clear();
  *hasTitle = false;
  // A title is taken only when a delimiter opens it; the title is then cut without a message.
  if (IsDelimiter(Current())) {
    *title = ReadDelimited();
    if (title->size() > kMaxText) title->resize(kMaxText);
    *hasTitle = true;
    NextChar(Mode::Next);
  }
  ReadComments(fileComment);
  *indicator = 0;
  int32_t value = 0;
  // With no integer, the indicator stays 0 and the cursor does not move.
  if (ParseInteger(&value)) *indicator = value;
  NextChar(Mode::Skip);
}

bool CardScanner::ReadCard(ScannedCard* scanned,
                           const std::function<void(const std::string&)>& fileComment) {
  *scanned = ScannedCard();
  Card& card = scanned->card;
  // The vectors are preset to kMaxFields zeros so that field and vary slots can be written by
  // index before the count is known.
  card.values.assign(kMaxFields, 0.0f);
  card.vary.assign(kMaxFields, 0);
  // A card ended by 'S' was returned last time; this call reports the SENTINEL without reading.
  if (sentinelPending_) return false;
  ReadComments(fileComment);
  card.line = line_;
  card.column = column_;
  size_t fields = 0;
  // A number must follow a blank, the card's start or a label. Example: "3/AB/4" is accepted
  // because the label resets blankSeen.
  bool blankSeen = true;
  bool labelSet = false;
  bool atSentinel = false;
  size_t endLine = line_, endColumn = column_;
  std::string endBuffer;
  for (;;) {
    char c = Current();
    // These characters end the card; the final NextChar(Next) steps past them.
    if (c == ';' || c == ',' || c == '*' || c == '!' || c == '?') break;
    if (IsDelimiter(c)) {
      std::string text = ReadDelimited();
      if (text.size() > 4) {
        messages_->push_back(" ");
        messages_->push_back(" NEXT LABEL TRUNCATED TO 4 CHARS.");
        text.resize(4);
        scanned->labelTooLong = true;
      }
      // Field 1 holds the type code only after it has been read; before that, 0 is used.
      int32_t code = fields ? static_cast<int32_t>(std::fabs(card.values[0])) : 0;
      // Example: "15. 2 /KM/" reads the type, then 2, then KM as the unit name, making the field
      // count 3.
      if (code == 15 && fields == 2) {
        card.unitName = PadRight(text, 4);
        card.hasUnitName = true;
        ++fields;  // the name stands in the third field's place
      } else {
        if (labelSet) {
          messages_->push_back(" ");
          messages_->push_back(" LABEL \"" + card.label + "\" ON NEXT ELEMENT WAS OVERWRITTEN");
        }
        card.label = PadRight(text, 4);
        labelSet = true;
      }
      blankSeen = true;
      NextChar(Mode::Next);
      continue;
    }
    if (c == 'S') {
      atSentinel = true;
      break;
    }
    // Two numbers with no blank between them, such as "1.5+3" followed by "2", fail at the second
    // number.
    if (!blankSeen) Fail(column_);
    if (fields == 0) {
      int32_t type = 0;
      // After a sign, the failure points at the character following the sign.
      if (!ParseInteger(&type)) Fail(IsSign(c) ? column_ + 1 : column_);
      card.values[0] = static_cast<float>(type);
      // "-0" keeps its sign bit, so Card::Negative() is true for it.
      if (c == '-' && type == 0) card.values[0] = -0.0f;
      if (Current() == '.') ReadVaryDigits(&card);
    } else {
      float v = ParseReal();
      // Fields beyond kMaxFields are still parsed and counted in fields, which ReadDeck uses to
      // report a list that is too long.
      if (fields < kMaxFields) card.values[fields] = v;
    }
    ++fields;
    // Taken before NextChar skips blanks. CharAt reads a blank past the last column, so a number
    // that ends its line still counts as followed by a blank.
    blankSeen = Current() == ' ';
    NextChar(Mode::Skip);
  }
  endLine = line_;
  endColumn = column_;
  if (atSentinel) {
    // The rest of the SENTINEL line is not read.
    if (fields == 0) return false;
    sentinelPending_ = true;
  } else if (fields == 0) {
    // A terminator with no field before it is a scan error.
    Fail(endColumn);
  }
  (void)endLine;
  // values is cut to the kept fields, while vary keeps all kMaxFields slots for the reader to cut.
  size_t kept = fields < kMaxFields ? fields : kMaxFields;
  card.values.resize(kept);
  scanned->fieldsRead = fields;
  if (!atSentinel) NextChar(Mode::Next);
  return true;
}

}  // namespace deck
