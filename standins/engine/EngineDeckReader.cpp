/*
 * Reads an optics deck from text lines into a Deck. The layout is a title line, an indicator line
 * that must be 0, and the basic sequence's cards up to a SENTINEL line. Any number of fit
 * sequences may follow, each with an optional /title/, an indicator of -1 or -9, and cards up to
 * its own SENTINEL; a final SENTINEL closes the deck. Read loads the lines, and Parse walks the
 * sections, handing each to a CardScanner. The scanner keeps an open card across lines, decodes
 * its type field with ParseTypeField and checks value counts against MaxValues. The first fault
 * stops parsing and is written to the shared DeckError with its 1-based line.
 */
#include "EngineDeckReader.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "NumberScanner.h"
#include "TextFile.h"

namespace kalv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; }
// A label may open with any of these three characters, but it must close with the same one.
bool IsLabelDelimiter(char c) { return c == '/' || c == '"' || c == '\''; }

std::string FirstWord(const std::string& line) {
  size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  size_t e = b;
  while (e < line.size() && !IsBlank(line[e])) ++e;
  return line.substr(b, e - b);
}

// Matches only the whole, case-sensitive word after leading blanks: "  SENTINEL" and "SENTINEL x"
// match, while "SENTINELS" and "sentinel" do not.
bool IsSentinel(const std::string& line) {
  static const char kWord[] = "SENTINEL";
  const size_t n = sizeof kWord - 1;
  size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  return line.compare(b, n, kWord) == 0 && (b + n == line.size() || IsBlank(line[b + n]));
}

bool IsBlankLine(const std::string& line) {
  for (char c : line) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Title: the text between a delimiter (the first non-blank character, when
// it is no letter or digit) and its next occurrence or the end of the line;
// a line that opens with a letter or digit is the title whole.
bool ParseTitle(const std::string& line, std::string& title) {
  size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  // An all-blank line yields no title; the caller records hasTitle false and parsing goes on.
  if (b == line.size()) return false;
  char delim = line[b];
  if (std::isalnum(static_cast<unsigned char>(delim))) {
    title = line.substr(b);
    while (!title.empty() && IsBlank(title.back())) title.pop_back();
    return true;
  }
  // Example: "/BEAM LINE/ rest" gives "BEAM LINE". Without a closing delimiter the title runs to
  // the end of the line.
  size_t e = line.find(delim, b + 1);
  title = line.substr(b + 1, e == std::string::npos ? std::string::npos : e - b - 1);
  while (!title.empty() && IsBlank(title.back())) title.pop_back();
  return true;
}

bool ParseIndicator(const std::string& line, int& value) {
  double v = 0;
  // The indicator is the line's first word; a remark may follow it.
  if (!numbers::ParseNumber(FirstWord(line), &v) || v != std::floor(v) || std::fabs(v) > 1e9) return false;
  // The range check above keeps this cast within int; "-1." passes as -1, while "0.5" is rejected.
  value = static_cast<int>(v);
  return true;
}

int VaryCode(char c) {
  // Vary codes run from 0 to 35: '0'-'9' give 0-9 and 'A'-'Z' give 10-35. Lowercase letters give
  // -1 and are rejected.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// "-10.1", "5.01", "3." or "3": sign, code, point, vary characters.
bool ParseTypeField(const std::string& token, DeckCard& card, std::string& why) {
  size_t i = 0;
  card.switchedOff = false;
  if (i < token.size() && token[i] == '-') { card.switchedOff = true; ++i; }
  size_t digits = 0;
  int code = 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) {
    // Only four digits are accumulated, so a long digit run cannot overflow; any run longer than
    // three is rejected just below.
    if (digits < 4) code = code * 10 + (token[i] - '0');
    ++i; ++digits;
  }
  if (digits == 0 || digits > 3) { why = "'" + token + "' is no type field"; return false; }
  card.type = code;
  card.vary.clear();
  // "3" ends here with no vary codes, and "3." runs the loop below zero times, so it also has
  // none.
  if (i == token.size()) return true;
  if (token[i] != '.') { why = "'" + token + "' is no type field"; return false; }
  ++i;
  while (i < token.size()) {
    bool negative = false;
    // Each vary character may carry its own minus: "-10.1-2" gives switchedOff, type 10 and vary
    // [1, -2].
    if (token[i] == '-') { negative = true; ++i; }
    if (i == token.size() || VaryCode(token[i]) < 0) {
      why = "vary digits of '" + token + "' must be 0-9 or A-Z";
      return false;
    }
    int v = VaryCode(token[i++]);
    card.vary.push_back(negative ? -v : v);
  }
  return true;
}

// Splits the cards of one section's lines. A small state machine over
// characters, so that cards may span lines and share them.
class CardScanner {
 public:
  CardScanner(const std::vector<std::string>& lines, DeckError& error)
      : lines_(lines), error_(error) {}

  // Reads cards from line index `from` up to the section's SENTINEL line.
  // Returns the index of the SENTINEL line, or -1 on error.
  int ScanSection(size_t from, std::vector<DeckCard>& cards) {
    // Room for every card at once (each ends with a ';'), so that a long
    // line is never copied while its cards are read.
    size_t ends = 0;
    // The count is only an upper bound, because semicolons inside comments or labels are counted
    // too.
    for (size_t li = from; li < lines_.size() && !IsSentinel(lines_[li]); ++li)
      for (char c : lines_[li]) ends += c == ';';
    cards.reserve(cards.size() + ends);
    for (size_t li = from; li < lines_.size(); ++li) {
      const std::string& line = lines_[li];
      if (IsSentinel(line)) {
        // open_ persists across lines, which is how a card spans them. A SENTINEL met while a card
        // is still open is reported at the SENTINEL's line.
        if (open_) return Fail(static_cast<int>(li + 1), "SENTINEL inside the card that began on line " +
                               std::to_string(card_.line) + ": missing ';'");
        return static_cast<int>(li);
      }
      if (!ScanLine(line, static_cast<int>(li + 1), cards)) return -1;
    }
    // At the end of the lines, an open card is reported at its first line; otherwise the missing
    // SENTINEL is reported at the last line.
    int last = static_cast<int>(lines_.size());
    if (open_) return Fail(card_.line, "the card that begins here has no ';'");
    return Fail(last, "missing SENTINEL line closing the sequence");
  }

 private:
  int Fail(int line, const std::string& message) {
    error_.line = line;
    error_.message = message;
    return -1;
  }

  bool ScanLine(const std::string& line, int lineNo, std::vector<DeckCard>& cards) {
    size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (IsBlank(c)) { ++i; continue; }
      // Comments are recognised only where a token could begin, and they never span lines. An
      // unclosed comment swallows the rest of its line.
      if (c == '(' || c == '<') {
        // Comments run to their closing bracket or the end of the line.
        size_t e = line.find(c == '(' ? ')' : '>', i + 1);
        i = e == std::string::npos ? line.size() : e + 1;
        continue;
      }
      if (c == ';') {
        if (!open_) { Fail(lineNo, "';' without a card"); return false; }
        if (!CloseCard(lineNo)) return false;
        // card_ is moved out here; the next type field resets it with DeckCard() before it is used
        // again.
        cards.push_back(std::move(card_));
        open_ = false;
        ++i;
        continue;
      }
      if (IsLabelDelimiter(c)) {
        if (!open_) { Fail(lineNo, "label outside a card"); return false; }
        size_t e = line.find(c, i + 1);
        if (e == std::string::npos) { Fail(lineNo, "label without its closing '" + std::string(1, c) + "'"); return false; }
        std::string text = line.substr(i + 1, e - i - 1);
        if (!TakeLabel(text, lineNo)) return false;
        i = e + 1;
        continue;
      }
      size_t e = i;
      // A token stops at blanks, ';', comment openers and label delimiters, so "1.5/QF/;" splits
      // into a value, a label and the card's end.
      while (e < line.size() && !IsBlank(line[e]) && line[e] != ';' && line[e] != '(' &&
             line[e] != '<' && !IsLabelDelimiter(line[e])) {
        ++e;
      }
      std::string token = line.substr(i, e - i);
      i = e;
      // With no card open, the token must be a type field. An unknown type code fails here, at the
      // type field's line, instead of at the ';'.
      if (!open_) {
        card_ = DeckCard();
        card_.line = lineNo;
        std::string why;
        if (!ParseTypeField(token, card_, why)) { Fail(lineNo, why); return false; }
        card_.typeField = token;
        labels_ = 0;
        open_ = true;
        int max = EngineDeckReader::MaxValues(card_.type);
        if (max < 0) {
          Fail(lineNo, "type code " + std::to_string(card_.type) + " is no element of an optics deck");
          return false;
        }
        card_.values.reserve(static_cast<size_t>(max));
        continue;
      }
      // Values are only appended here; their count is checked against MaxValues in CloseCard, so
      // an overlong card is reported at the line of its ';'.
      double v = 0;
      if (!numbers::ParseNumber(token, &v)) {
        Fail(lineNo, "'" + token + "' in " + CardName(lineNo) + " is not a number");
        return false;
      }
      bool unitsCard = card_.type == 15;
      // A units card (type 15) may take values after its first label, the unit name, but not after
      // its second. Every other card takes no value after its label.
      if (labels_ > 0 && !(unitsCard && labels_ == 1)) {
        Fail(lineNo, "'" + token + "' after the label of " + CardName(lineNo) + " (missing ';'?)");
        return false;
      }
      card_.values.push_back(v);
    }
    return true;
  }

  // The open card as a message at line lineNo names it: the message gives
  // that line already, so the card's own is named only when it began on
  // another.
  std::string CardName(int lineNo) const {
    std::string name = "the type-" + std::to_string(card_.type) + " card";
    if (card_.line != lineNo) name += " begun on line " + std::to_string(card_.line);
    return name;
  }

  bool TakeLabel(const std::string& text, int lineNo) {
    bool unitsCard = card_.type == 15;
    // On a units card the first label is the unit name. It is trimmed on both sides, upper-cased
    // and limited to 4 characters after trimming. A later label falls through to the ordinary
    // path, which does not trim.
    if (unitsCard && labels_ == 0) {
      std::string name = text;
      while (!name.empty() && IsBlank(name.back())) name.pop_back();
      while (!name.empty() && IsBlank(name.front())) name.erase(name.begin());
      if (name.size() > 4) { Fail(lineNo, "unit name '" + text + "' is longer than 4 characters"); return false; }
      card_.unitName = Upper(name);
      ++labels_;
      return true;
    }
    // A units card allows one ordinary label besides its unit name; every other card allows
    // exactly one.
    if (labels_ >= (unitsCard ? 2 : 1)) { Fail(lineNo, "second label in " + CardName(lineNo)); return false; }
    if (text.size() > 4) { Fail(lineNo, "label '" + text + "' is longer than 4 characters"); return false; }
    card_.label = text;
    ++labels_;
    return true;
  }

  bool CloseCard(int lineNo) {
    int max = EngineDeckReader::MaxValues(card_.type);
    size_t n = card_.values.size();
    auto what = [this, lineNo] { return CardName(lineNo); };
    // Two types take a longer form when a marker value is 0.
    bool longForm = (card_.type == 1 && n == 8 && card_.values[7] == 0.0) ||
                    (card_.type == 14 && n == 29 && card_.values[7] == 0.0);
    // Example: a type-1 card with 8 values whose eighth is 0 passes, although MaxValues(1) is 7;
    // with a nonzero eighth it fails. Type 14's long form needs exactly 29 values.
    if (static_cast<int>(n) > max && !longForm) {
      Fail(lineNo, what() + " holds " + std::to_string(n) + " values, at most " +
                       std::to_string(max) + " (missing ';'?)");
      return false;
    }
    if (card_.type == 15 && card_.unitName.empty()) {
      Fail(lineNo, what() + " names no unit (/NAME/)");
      return false;
    }
    // Pads vary with zeros to one code per value: "5.01" with 3 values gives [0, 1, 0]. Vary codes
    // beyond the last value are kept.
    card_.vary.resize(card_.values.size() > card_.vary.size() ? card_.values.size() : card_.vary.size(), 0);
    return true;
  }

  const std::vector<std::string>& lines_;
  DeckError& error_;
  DeckCard card_;
  bool open_ = false;
  int labels_ = 0;
};

}  // namespace

// -1 marks type codes the reader rejects. The scanner consults this both when a card opens and
// when it closes.
int EngineDeckReader::MaxValues(int type) {
  switch (type) {
    case 1: return 7;
    case 2: case 3: case 9: case 13: case 20: return 1;
    case 4: case 5: case 18: case 23: case 24: return 3;
    case 6: case 10: case 22: case 25: case 50: return 4;
    case 7: return 6;
    case 8: case 14: return 7;
    case 11: case 19: case 21: return 2;
    case 12: return 15;
    case 15: return 2;  // class, then the factor behind the unit name
    case 16: return 3;
    // Type 17 takes no values at all.
    case 17: return 0;
    default: return -1;
  }
}

bool EngineDeckReader::Parse(const std::vector<std::string>& lines, Deck& deck, DeckError& error) {
  // On failure, deck keeps the input lines and any sections finished before the fault; error holds
  // only this call's fault.
  deck = Deck();
  deck.lines = lines;
  error = DeckError();
  if (lines.empty()) {
    error.line = 1;
    error.message = "the deck is empty";
    return false;
  }
  DeckSection basic;
  basic.firstLine = 1;
  basic.hasTitle = ParseTitle(lines[0], basic.title);
  if (lines.size() < 2 || !ParseIndicator(lines[1], basic.indicator)) {
    error.line = 2;
    error.message = "the indicator line (the second) must hold one integer";
    return false;
  }
  if (basic.indicator != 0) {
    error.line = 2;
    error.message = basic.indicator > 0
                        ? "indicator " + std::to_string(basic.indicator) +
                              " marks a ray-tracing deck; this engine runs decks with indicator 0"
                        : "the basic sequence's indicator must be 0";
    return false;
  }
  CardScanner scanner(lines, error);
  // Index 2 is the third line, the first after the title and indicator. The returned SENTINEL
  // position is a 0-based index.
  int sentinel = scanner.ScanSection(2, basic.cards);
  if (sentinel < 0) return false;
  deck.sections.push_back(std::move(basic));

  size_t li = static_cast<size_t>(sentinel) + 1;
  for (;;) {
    while (li < lines.size() && IsBlankLine(lines[li])) ++li;
    if (li >= lines.size()) {
      error.line = static_cast<int>(lines.size());
      error.message = "missing the SENTINEL line that closes the deck";
      return false;
    }
    if (IsSentinel(lines[li])) return true;  // the closing section; what follows is ignored
    DeckSection fit;
    fit.firstLine = static_cast<int>(li + 1);
    // A fit sequence has a title only when its first character other than a space or tab is '/'.
    // Blank lines between that title and the indicator are skipped.
    size_t b = lines[li].find_first_not_of(" \t");
    if (b != std::string::npos && lines[li][b] == '/') {
      fit.hasTitle = ParseTitle(lines[li], fit.title);
      ++li;
      while (li < lines.size() && IsBlankLine(lines[li])) ++li;
    }
    if (li >= lines.size() || !ParseIndicator(lines[li], fit.indicator) ||
        (fit.indicator != -1 && fit.indicator != -9)) {
      // Points at the offending indicator line, or at the last line when the deck ran out first.
      error.line = static_cast<int>(li < lines.size() ? li + 1 : lines.size());
      error.message = "a fit sequence needs the indicator -1 (active) or -9 (deactivated)";
      return false;
    }
    // Each section gets a fresh scanner, so no scan state carries over from the previous section;
    // all scanners write into the same error.
    CardScanner fitScanner(lines, error);
    sentinel = fitScanner.ScanSection(li + 1, fit.cards);
    if (sentinel < 0) return false;
    deck.sections.push_back(std::move(fit));
    li = static_cast<size_t>(sentinel) + 1;
  }
}

DeckSource::Result EngineDeckReader::Read(const std::string& path, Deck& deck, DeckError& error) {
  std::vector<std::string> lines;
  // Only a failure to read the lines counts as NotFound; every grammar fault, including an empty
  // file, comes back as Error.
  if (!textfile::ReadLines(path, lines)) return Result::NotFound;
  return Parse(lines, deck, error) ? Result::Read : Result::Error;
}

}  // namespace kalv
