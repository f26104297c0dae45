#include "CardFields.h"

#include "NumberScanner.h"

namespace flipl {

bool FindLabel(const Card& card, LabelPart* part) {
  // A ';' or '/' inside a comment is text of the comment.
  Card plain(card.Uncommented());
  size_t semicolon = plain.text.rfind(';');
  if (semicolon == std::string::npos) return false;
  int l = static_cast<int>(semicolon) + 1;
  // The label closes before the ';', behind blanks or none ('/D1/ ;',
  // '/D1/;', a card padded to its columns '/D1/        ;'), between any of
  // the delimiters the readers take ('D1', "D1"): a label left unseen would
  // be kept beside the one handed on.
  size_t close = semicolon == 0 ? std::string::npos : plain.text.find_last_not_of(kBlanks, semicolon - 1);
  if (close == std::string::npos || close == 0 || !OpensLabel(plain.text[close])) {
    *part = LabelPart{l, 0};
    return true;
  }
  size_t open = plain.text.rfind(plain.text[close], close - 1);
  if (open == std::string::npos || open == 0) {
    *part = LabelPart{l, 0};
    return true;
  }
  int column = static_cast<int>(open) + 1;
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
