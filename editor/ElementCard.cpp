/*
 * Takes an element card line apart and puts it back together after an edit in the element dialog.
 * Split sets aside whatever follows the last ';', counts the leading blanks and tokenizes the
 * rest. It then peels off a trailing quoted label and the leading type code with its sign and vary
 * digits; what remains are the parameters, with a units card's name unquoted. Fields hands these
 * parts to the dialog, Problem checks only what the user changed, and Compose writes a line that
 * keeps every unchanged token as it was read.
 */
#include "ElementCard.h"

#include "DeckReading.h"

#include "CharacterSet.h"
#include "NumberScanner.h"

namespace {

// A units card's second parameter is its quoted unit name; that one parameter is unquoted for the
// dialog and quoted again on writing.
constexpr int32_t kUnitsCode = 15;
constexpr size_t kUnitNameToken = 2;

bool IsQuote(char c) { return c == '/' || c == '\'' || c == '"'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blank-separated tokens; a quoted name (label, unit) begins a token of its
// own even where no blank parts it from the token before ("2./B1/", "1.0/D1/")
// and holds the blanks between its quotes, as the deck's readers take it, so
// an edit never makes a second label or breaks one.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    size_t start = i;
    if (IsQuote(text[i])) {
      // Up to the closing quote, blanks and all (the readers take "/1 .B/"
      // as one label), then on to the next blank.
      size_t close = text.find(text[i], i + 1);
      // A quote with no partner: the token runs from it to the next blank, quotes included.
      i = close == std::string::npos ? i + 1 : close + 1;
      while (i < text.size() && !IsBlank(text[i])) ++i;
    } else {
      while (i < text.size() && !IsBlank(text[i]) && !IsQuote(text[i])) ++i;
    }
    out.push_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

ElementCard ElementCard::Split(const std::string& line) {
  ElementCard card;
  card.line = line;
  if (line.empty()) return card;

  std::string text = line;
  // Only the last ';' closes the card; the text after it goes to afterCard and is written back
  // unchanged.
  size_t semicolon = text.rfind(';');
  if (semicolon != std::string::npos) {
    card.closed = true;
    card.afterCard = text.substr(semicolon + 1);
    text.erase(semicolon);
  }

  // Only spaces are counted, not tabs; Compose restores them as spaces.
  while (static_cast<size_t>(card.leadingBlanks) < text.size() && text[card.leadingBlanks] == ' ')
    ++card.leadingBlanks;

  std::vector<std::string> tokens = Tokens(text);
  if (tokens.empty()) return card;

  // The label is the card's last token.
  if (tokens.size() > 1 && IsQuote(tokens.back()[0])) {
    const std::string& last = tokens.back();
    card.labelToken = last;
    card.labelQuote = last[0];
    size_t end = 1;
    while (end < last.size() && !IsQuote(last[end])) ++end;
    card.label = last.substr(1, end - 1);
    tokens.pop_back();
  }

  const std::string& code = tokens[0];
  card.codeToken = code;
  // The integer before the first '.' is the code and everything after it is the vary digits:
  // "-12.3A" gives sign -1, typeCode 12 and varyDigits "3A". An empty or unparsable number gives
  // 0.
  size_t point = code.find('.');
  std::string number = code.substr(0, point);
  int32_t value = 0;
  if (number.empty() || !numbers::ParseIntegerField(number, &value)) value = 0;
  card.sign = value < 0 ? -1 : 1;
  // INT32_MIN has no absolute value; it is no type code either.
  card.typeCode = value < 0 ? (value == INT32_MIN ? 0 : -value) : value;
  if (point != std::string::npos) card.varyDigits = code.substr(point + 1);

  // tokens stays as read and is what Compose writes back; parameters differs only in a units
  // card's unquoted name.
  card.tokens.assign(tokens.begin() + 1, tokens.end());
  card.parameters = card.tokens;

  if (card.typeCode == kUnitsCode && card.parameters.size() >= kUnitNameToken) {
    std::string& unit = card.parameters[kUnitNameToken - 1];
    if (IsQuote(unit[0])) {
      card.unitQuote = unit[0];
      // Between the opening quote and a closing one; a name whose closing
      // quote is missing keeps its last character.
      size_t end = unit.size() >= 2 && IsQuote(unit.back()) ? unit.size() - 1 : unit.size();
      unit = unit.substr(1, end - 1);
    }
  }
  return card;
}

std::string ElementCard::Problem(const ElementFields& shown, const ElementFields& edited, int32_t* field) const {
  int32_t ignored = 0;
  if (!field) field = &ignored;
  if (edited.vary != shown.vary) {
    for (size_t i = 0; i < edited.vary.size(); ++i) {
      const char c = edited.vary[i];
      // "-3" passes: the '-' stands before a vary code, and the '3' is then checked on its own. A
      // trailing '-' fails.
      const bool minus = c == '-' && i + 1 < edited.vary.size() && deck::VaryCodeValue(edited.vary[i + 1]) >= 0;
      if (minus || deck::VaryCodeValue(c) >= 0) continue;
      *field = kVaryField;
      return "The vary digits '" + edited.vary +
             "' are no vary code: each is 0 to 9 or A to Z, a '-' before one makes it negative.";
    }
  }
  for (size_t i = 0; i < edited.values.size(); ++i) {
    const std::string& value = edited.values[i];
    // Only changed values are checked; *field becomes the value's 1-based number.
    if (i < shown.values.size() && value == shown.values[i]) continue;
    *field = static_cast<int32_t>(i + 1);
    if (typeCode == kUnitsCode && i + 1 == kUnitNameToken) {
      if (value.empty()) return "A units card needs its unit name.";
      if (!deck::IsWritableLabel(value))
        return "The unit name '" + value + "' holds a character no name may hold: / ' \" # $ = ; ( or a control character.";
      continue;
    }
    // An emptied value passes; Compose then leaves its token out.
    if (value.empty()) continue;
    const std::string problem = DeckValueProblem(value);
    if (!problem.empty()) return problem;
  }
  if (edited.label != shown.label && !deck::IsWritableLabel(edited.label)) {
    *field = kLabelField;
    return "The label '" + edited.label + "' holds a character no label may hold: / ' \" # $ = ; ( or a control character.";
  }
  // Empty means no problem, and *field is left as it was.
  return std::string();
}

const std::string& ElementCard::Parameter(size_t i) const {
  static const std::string kNone;
  // Parameters are 1-based; any index out of range gets a static empty string, so the reference
  // stays valid.
  return i >= 1 && i <= parameters.size() ? parameters[i - 1] : kNone;
}

ElementFields ElementCard::Fields(size_t valueFields) const {
  ElementFields fields;
  fields.sign = sign < 0 ? "-" : "";
  fields.vary = varyDigits;
  for (size_t i = 1; i <= valueFields; ++i) fields.values.push_back(Parameter(i));
  fields.label = label;
  return fields;
}

std::string ElementCard::Compose(const ElementFields& shown, const ElementFields& edited) const {
  // With nothing edited, the line comes back byte for byte, spacing and text after the ';'
  // included.
  if (edited == shown) return line;

  std::string out(static_cast<size_t>(leadingBlanks), ' ');
  // The code token is reused while sign and vary are unchanged; otherwise it is rebuilt, so sign
  // "-", typeCode 12 and vary "3" give "-12.3".
  if (edited.sign == shown.sign && edited.vary == shown.vary && !codeToken.empty()) {
    out += codeToken;
  } else {
    int64_t code = edited.sign == "-" ? -static_cast<int64_t>(typeCode) : typeCode;
    out += std::to_string(code) + "." + edited.vary;
  }
  out += " ";

  // Runs over the longer of the edited values and the tokens read, so tokens past the dialog's
  // fields are kept and extra values are appended.
  const size_t count = edited.values.size() > tokens.size() ? edited.values.size() : tokens.size();
  for (size_t i = 0; i < count; ++i) {
    std::string token;
    const bool inField = i < edited.values.size();
    // A token is kept as read when it lies outside the fields or is unchanged; a changed value
    // replaces it.
    if (!inField || (i < shown.values.size() && edited.values[i] == shown.values[i])) {
      if (i < tokens.size()) token = tokens[i];
    } else {
      token = edited.values[i];
      if (!token.empty() && typeCode == kUnitsCode && i + 1 == kUnitNameToken)
        token = std::string(1, unitQuote) + token + unitQuote;
    }
    if (!token.empty()) out += token + " ";
  }

  // An unchanged label keeps its token, a cleared one is dropped, and a new one is written between
  // labelQuote characters.
  if (edited.label == shown.label) {
    if (!labelToken.empty()) out += labelToken + " ";
  } else if (!edited.label.empty()) {
    out += std::string(1, labelQuote) + edited.label + labelQuote + " ";
  }
  // Once anything changes, tokens stand one blank apart and the line always ends with ';', even
  // when the card it was read from had none.
  out += ";";
  if (closed) out += afterCard;
  return out;
}
