#include "CardFields.h"

#include "NumberScanner.h"

namespace flipl {

bool FindLabel(const Card& card, LabelPart* part) {
  // A ';' or '/' inside a comment is text of the comment.
  Card plain(card.Uncommented());
  size_t semicolon = plain.text.rfind(';');
  if (semicolon == std::string::npos) return false;
  int l = static_cast<int>(semicolon) + 1;
  // The usual form is '/D1/ ;'; a label closed directly before the ';'
  // ('/D1/;') is a label as well, so that it is neither kept twice nor lost.
  int close = plain.At(l - 2) == '/' ? l - 2 : plain.At(l - 1) == '/' ? l - 1 : 0;
  if (close == 0) {
    *part = LabelPart{l, 0};
    return true;
  }
  int column = close - 1;
  for (int c = close - 5; c <= close - 2; ++c) {
    if (c >= 2 && plain.At(c) == '/') {
      column = c;
      break;
    }
  }
  *part = LabelPart{column, l - column};
  return true;
}

void NegateField(Card& card, int n) {
  std::string& t = card.text;
  // Fields are counted as the readers take them: comments are none.
  const std::string plain = card.Uncommented();
  size_t i = plain.find_first_not_of(kBlanks);
  if (i == std::string::npos) return;
  for (int k = 0; k < n; ++k) {
    i = plain.find_first_of(kBlanks, i);
    if (i == std::string::npos) return;
    i = plain.find_first_not_of(kBlanks, i);
    if (i == std::string::npos) return;
  }
  // The label and the ';' are no values, nor is what follows them.
  size_t end = plain.find_first_of(";/'\"");
  if (end != std::string::npos && i >= end) return;
  // A zero has no sign to change: '0.0' stays as it is, not '-0.0'.
  size_t wordEnd = plain.find_first_of(kBlanks, i);
  double value = 1;
  if (numbers::ParseNumber(plain.substr(i, wordEnd == std::string::npos ? std::string::npos : wordEnd - i), &value) &&
      value == 0)
    return;
  if (t[i] == '-')
    t.erase(i, 1);
  else if (t[i] == '+')
    t[i] = '-';
  else
    t.insert(i, 1, '-');
}

}  // namespace flipl
