#include "ElementCard.h"

#include "NumberScanner.h"

namespace {

constexpr int32_t kUnitsCode = 15;
constexpr size_t kUnitNameToken = 2;

bool IsQuote(char c) { return c == '/' || c == '\'' || c == '"'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    out.push_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

ElementCard ElementCard::Split(const std::string& line) {
  ElementCard card;
  if (line.empty()) return card;

  std::string text = line;
  size_t semicolon = text.rfind(';');
  if (semicolon != std::string::npos) text.erase(semicolon);

  while (static_cast<size_t>(card.leadingBlanks) < text.size() && text[card.leadingBlanks] == ' ')
    ++card.leadingBlanks;

  std::vector<std::string> tokens = Tokens(text);
  if (tokens.empty()) return card;

  // The label is the card's last token, even past the tokens the dialog
  // keeps, so a card with surplus values does not lose its label.
  if (tokens.size() > 1 && IsQuote(tokens.back()[0])) {
    const std::string& last = tokens.back();
    card.labelQuote = last[0];
    std::string body = last.substr(1, kTokenLength - 1);
    size_t end = 0;
    while (end < body.size() && !IsQuote(body[end])) ++end;
    card.label = body.substr(0, end);
    tokens.pop_back();
  }
  if (tokens.size() > kMaxTokens) tokens.resize(kMaxTokens);
  for (std::string& token : tokens)
    if (token.size() > kTokenLength) token.resize(kTokenLength);

  const std::string& code = tokens[0];
  size_t point = code.find('.');
  std::string number = code.substr(0, point);
  int32_t value = 0;
  if (number.empty() || !numbers::ParseIntegerField(number, &value)) value = 0;
  card.sign = value < 0 ? -1 : 1;
  // INT32_MIN has no absolute value; it is no type code either.
  card.typeCode = value < 0 ? (value == INT32_MIN ? 0 : -value) : value;
  if (point != std::string::npos) card.varyDigits = code.substr(point + 1);

  card.parameters.assign(tokens.begin() + 1, tokens.end());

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

const std::string& ElementCard::Parameter(size_t i) const {
  static const std::string kNone;
  return i >= 1 && i <= parameters.size() ? parameters[i - 1] : kNone;
}

std::string ElementCard::Compose(const std::string& signText, size_t parameterCount) const {
  std::string out(static_cast<size_t>(leadingBlanks), ' ');
  int64_t code = signText == "-" ? -static_cast<int64_t>(typeCode) : typeCode;
  out += std::to_string(code) + "." + varyDigits + " ";
  for (size_t i = 1; i <= parameterCount; ++i) {
    const std::string& value = Parameter(i);
    if (value.empty()) continue;
    if (typeCode == kUnitsCode && i == kUnitNameToken)
      out += std::string(1, unitQuote) + value + unitQuote + " ";
    else
      out += value + " ";
  }
  if (!label.empty()) out += std::string(1, labelQuote) + label + labelQuote + " ";
  out += ";";
  return out;
}
