/*
 * Splits the lines of an input deck into cards: a card starts at a type-field word, gathers value
 * words and quoted labels, and ends at ';'. Scanning starts at index 1, or 2 when index 1 holds a
 * whole-number indicator, and each SENTINEL line ends a sequence; further fit sequences may
 * follow. ScanDeckCards walks these sequences and hands each span to ScanCardLines, whose
 * CardReader keeps one card open across lines and marks any card it cannot parse as not readable.
 * CardText, Label and ExpandedBasicLine then work on the resulting cards.
 */
#include "DeckCards.h"

#include <cmath>

#include "NumberScanner.h"

namespace {

// Newline is not a blank here, since the lines are already split.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; }
bool IsLabelDelimiter(char c) { return c == '/' || c == '\'' || c == '"'; }
// A word ends at a blank, a ';', a comment opener or a label delimiter, so "5.;" splits into "5."
// and ";".
bool EndsWord(char c) { return IsBlank(c) || c == ';' || c == '(' || c == '<' || IsLabelDelimiter(c); }

// The first run of non-blank characters, empty for a blank line.
std::string FirstWord(const std::string& line) {
  size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  size_t e = b;
  while (e < line.size() && !IsBlank(line[e])) ++e;
  return line.substr(b, e - b);
}

bool IsSentinel(const std::string& line) { return FirstWord(line) == "SENTINEL"; }

bool IsBlankLine(const std::string& line) {
  for (char c : line)
    if (!IsBlank(c)) return false;
  return true;
}

// An indicator line: its first word a whole number (a remark may follow).
bool IsIndicator(const std::string& line, double* value) {
  double v = 0.0;
  // Accepts only whole numbers of size up to 1e9: "3" and "-2" pass, "2.5" fails.
  if (!numbers::ParseNumber(FirstWord(line), &v) || v != std::floor(v) || std::fabs(v) > 1e9) return false;
  if (value) *value = v;
  return true;
}

bool IsVaryCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// "-10.1", "5.01", "3." or "3": sign, one to three digits, point, vary
// characters (each may carry a '-').
bool ParseTypeField(const std::string& token, int32_t* type) {
  // Traces: "-10.1" gives -10; "3.-A" gives 3, the '-' being skipped before 'A'; "1234" and "3.a"
  // fail.
  size_t i = 0;
  const bool negative = i < token.size() && token[i] == '-';
  if (negative) ++i;
  int32_t code = 0;
  size_t digits = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i, ++digits)
    if (digits < 3) code = code * 10 + (token[i] - '0');
  if (digits == 0 || digits > 3) return false;
  if (i < token.size()) {
    if (token[i] != '.') return false;
    for (++i; i < token.size(); ++i) {
      if (token[i] == '-') ++i;
      if (i >= token.size() || !IsVaryCharacter(token[i])) return false;
    }
  }
  *type = negative ? -code : code;
  return true;
}

// The most values a card of the type holds, -1 where the count is not
// checked here. Beyond it the engine refuses the card: its ';' is missing
// and the next card's values were read into it.
int MaxValues(int32_t type) {
  // The sign is ignored: -10 and 10 share one limit.
  switch (type < 0 ? -type : type) {
    case 1: return 7;
    case 2: case 3: case 9: case 13: case 20: return 1;
    case 4: case 5: case 18: case 23: case 24: case 26: case 27: return 3;
    case 6: case 10: case 22: case 25: return 4;
    case 7: return 6;
    case 8: case 14: return 7;
    case 11: case 19: case 21: return 2;
    case 12: return 15;
    case 15: return 2;
    case 16: return 3;
    case 17: return 0;
    default: return -1;
  }
}

bool TooManyValues(const DeckCard& card) {
  const int max = MaxValues(card.type);
  const size_t n = card.values.size();
  // A type not listed, or a count within the limit, is never too many.
  if (max < 0 || n <= static_cast<size_t>(max)) return false;
  // The long forms: a ninth field 0 on a beam card, the 30-field matrix row.
  const int32_t type = card.type < 0 ? -card.type : card.type;
  // Type 1 with 8 values passes when the eighth is 0, and fails when it is 1.5.
  const bool longForm = (type == 1 && n == 8 && card.numbers[7] == 0.0f) ||
                        (type == 14 && n == 29 && card.numbers[7] == 0.0f);
  return !longForm;
}

// Keeps one card open across ReadLine calls, so a card may span lines; Finish hands it to the
// output whether readable or not.
class CardReader {
public:
  CardReader(const std::vector<std::string>& lines, int32_t section, std::vector<DeckCard>* cards)
      : lines(lines), section(section), cards(cards) {}

  void ReadLine(int32_t index) {
    const std::string& line = lines[static_cast<size_t>(index)];
    size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (IsBlank(c)) {
        ++i;
      } else if (c == '(' || c == '<') {
        // A comment runs to its closing bracket or to the end of the line.
        const size_t close = line.find(c == '(' ? ')' : '>', i + 1);
        // A comment inside an open card only sets commentInside; outside a card it is skipped.
        if (open) card.commentInside = true;
        i = close == std::string::npos ? line.size() : close + 1;
      } else if (c == ';') {
        if (open) {
          card.end = Field(index, i, i + 1);
          card.closed = true;
          card.lastLine = index;
          Finish();
        }
        ++i;  // a ';' of no card is nothing to change
      } else if (IsLabelDelimiter(c)) {
        const size_t close = line.find(c, i + 1);
        const size_t end = close == std::string::npos ? line.size() : close + 1;
        if (open) {
          card.labels.push_back(Field(index, i, end));
          card.lastLine = index;
          // Type 15 allows two labels, others one; an unclosed or extra label makes the card
          // unreadable, but it still runs to its ';'.
          const size_t allowed = card.type == 15 ? 2 : 1;
          if (close == std::string::npos || card.labels.size() > allowed) card.readable = false;
        }
        i = end;
      } else {
        size_t end = i;
        while (end < line.size() && !EndsWord(line[end])) ++end;
        Word(index, i, end);
        i = end;
      }
    }
  }

  // A card still open at the end of its sequence has no ';'.
  void EndSection() {
    // Reached after the last line of a span; a card with no ';' is kept but unreadable.
    if (!open) return;
    card.readable = false;
    Finish();
  }

private:
  DeckField Field(int32_t index, size_t start, size_t end) const {
    DeckField f;
    f.line = index;
    f.start = start;
    f.end = end;
    f.text = lines[static_cast<size_t>(index)].substr(start, end - start);
    return f;
  }

  void Word(int32_t index, size_t start, size_t end) {
    DeckField f = Field(index, start, end);
    if (!open) {
      // A fresh card, so nothing carries over from the previous one.
      card = DeckCard();
      card.section = section;
      card.typeField = f;
      card.firstLine = card.lastLine = index;
      // A first word that is no type field: the card runs to its ';' and
      // is never changed.
      if (!ParseTypeField(f.text, &card.type)) card.readable = false;
      open = true;
      return;
    }
    card.lastLine = index;
    double value = 0.0;
    // numbers gets 0 for a non-number word, so values and numbers stay index-aligned.
    const bool number = numbers::ParseNumber(f.text, &value) && std::isfinite(static_cast<float>(value));
    // Only a units card has values behind its first label word (the unit name).
    const bool afterLabel = !card.labels.empty() && !(card.type == 15 && card.labels.size() == 1);
    if (!number || afterLabel) card.readable = false;
    card.values.push_back(f);
    card.numbers.push_back(number ? static_cast<float>(value) : 0.0f);
  }

  void Finish() {
    if (TooManyValues(card)) card.readable = false;
    cards->push_back(card);
    open = false;
  }

  const std::vector<std::string>& lines;
  int32_t section;
  std::vector<DeckCard>* cards;
  DeckCard card;
  bool open = false;
};

// The index of the first SENTINEL line from index on, or the line count.
int32_t NextSentinel(const std::vector<std::string>& lines, int32_t index) {
  const int32_t count = static_cast<int32_t>(lines.size());
  while (index < count && !IsSentinel(lines[static_cast<size_t>(index)])) ++index;
  return index;
}

}  // namespace

std::string DeckCard::LabelWord() const {
  // Type 15's first label is the unit name, so its label word is the second.
  const size_t at = type == 15 ? 1 : 0;
  return at < labels.size() ? labels[at].text : std::string();
}

std::string DeckCard::Label() const {
  const std::string word = LabelWord();
  if (word.empty()) return std::string();
  // Drops the opening delimiter and a matching closing one: "/Q1 /" gives "Q1" after trimming, and
  // an unclosed "/Q1" also gives "Q1".
  const size_t end = word.size() >= 2 && word.back() == word[0] ? word.size() - 1 : word.size();
  return TrimmedLabel(word.substr(1, end - 1));
}

std::string TrimmedLabel(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && IsBlank(name[end - 1])) --end;
  return name.substr(0, end);
}

std::vector<DeckCard> ScanCardLines(const std::vector<std::string>& lines, int32_t first, int32_t last,
                                    int32_t section) {
  std::vector<DeckCard> cards;
  CardReader reader(lines, section, &cards);
  // first is raised to 0 and last capped at the line count; EndSection then closes a card left
  // open.
  for (int32_t i = first < 0 ? 0 : first; i <= last && i < static_cast<int32_t>(lines.size()); ++i)
    reader.ReadLine(i);
  reader.EndSection();
  return cards;
}

std::vector<size_t> ExpandedBasicLine(const std::vector<DeckCard>& cards) {
  constexpr size_t kMaxElements = 200000;
  std::vector<size_t> flat;
  std::vector<std::pair<size_t, size_t>> open;  // start in flat, count
  // Only section 0 is expanded; the loop stops at the first card of a later section.
  for (size_t i = 0; i < cards.size() && cards[i].section == 0; ++i) {
    const DeckCard& c = cards[i];
    // A type-9 card with a whole count n from 1 to kMaxElements opens a block; one with 0 closes
    // the innermost block and appends its body n-1 more times. "9. 3;", A, B, "9. 0;" gives A B A
    // B A B.
    if (c.type == 9 && c.readable && c.HasValue(0)) {
      const float n = c.numbers[0];
      if (n >= 1.0f && n == std::floor(n) && n <= static_cast<float>(kMaxElements)) {
        open.push_back({flat.size(), static_cast<size_t>(n)});
        continue;
      }
      if (n == 0.0f && !open.empty()) {
        const std::pair<size_t, size_t> block = open.back();
        open.pop_back();
        const std::vector<size_t> body(flat.begin() + static_cast<std::ptrdiff_t>(block.first), flat.end());
        // Repeating stops before the list would pass kMaxElements.
        for (size_t k = 1; k < block.second && flat.size() + body.size() <= kMaxElements; ++k)
          flat.insert(flat.end(), body.begin(), body.end());
        continue;
      }
    }
    // Any other type-9 card, including a closing one with no open block, adds nothing.
    if (c.type == 9) continue;  // a repeat card the engine would refuse makes no element either
    if (flat.size() < kMaxElements) flat.push_back(i);
  }
  return flat;
}

int32_t BasicSentinelLine(const std::vector<std::string>& lines) {
  const int32_t count = static_cast<int32_t>(lines.size());
  // The index of the SENTINEL ending the first sequence, or -1 when there is none.
  const int32_t from = count > 1 && IsIndicator(lines[1], nullptr) ? 2 : 1;
  const int32_t sentinel = NextSentinel(lines, from);
  return sentinel < count ? sentinel : -1;
}

std::vector<DeckCard> ScanDeckCards(const std::vector<std::string>& lines, bool* zembra) {
  std::vector<DeckCard> cards;
  const int32_t count = static_cast<int32_t>(lines.size());
  double indicator = 0.0;
  const bool hasIndicator = count > 1 && IsIndicator(lines[1], &indicator);
  // zembra is true only when an indicator is present and positive.
  if (zembra) *zembra = hasIndicator && indicator > 0.0;
  // Line 1 is the title whatever it holds; the cards begin after the indicator.
  int32_t from = hasIndicator ? 2 : 1;
  for (int32_t section = 0; from < count; ++section) {
    const int32_t sentinel = NextSentinel(lines, from);
    // With no SENTINEL left, sentinel equals the line count and the span runs to the last line.
    std::vector<DeckCard> part = ScanCardLines(lines, from, sentinel - 1, section);
    cards.insert(cards.end(), part.begin(), part.end());
    // A fit sequence: blank lines, an optional title line, its indicator.
    int32_t next = sentinel + 1;
    while (next < count && IsBlankLine(lines[static_cast<size_t>(next)])) ++next;
    // A second SENTINEL, with only blank lines between, ends the deck.
    if (next >= count || IsSentinel(lines[static_cast<size_t>(next)])) break;  // the closing SENTINEL
    const std::string& head = lines[static_cast<size_t>(next)];
    const size_t firstChar = head.find_first_not_of(" \t");
    // A title line of a fit sequence starts with '/', leading blanks allowed.
    if (firstChar != std::string::npos && head[firstChar] == '/') {
      ++next;
      while (next < count && IsBlankLine(lines[static_cast<size_t>(next)])) ++next;
    }
    if (next < count && IsIndicator(lines[static_cast<size_t>(next)], nullptr)) ++next;
    from = next;
  }
  return cards;
}

std::string CardText(const std::vector<std::string>& lines, const DeckCard& card) {
  std::string text;
  // A closed card's text ends at its ';'; an open one runs through its last line.
  const int32_t last = card.closed ? card.end.line : card.lastLine;
  for (int32_t i = card.firstLine; i <= last && i < static_cast<int32_t>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    size_t from = i == card.firstLine ? card.typeField.start : 0;
    size_t to = i == last && card.closed ? card.end.end : line.size();
    // Clamped so a field position past a shorter line cannot read beyond it.
    if (from > line.size()) from = line.size();
    if (to > line.size()) to = line.size();
    std::string piece = to > from ? line.substr(from, to - from) : std::string();
    const size_t b = piece.find_first_not_of(" \t\r\f");
    // Blank pieces are skipped and the rest joined by one space: lines "1. 2" and "  3;" give "1.
    // 2 3;".
    if (b == std::string::npos) continue;
    piece = TrimmedLabel(piece.substr(b));
    if (!text.empty()) text += ' ';
    text += piece;
  }
  return text;
}
