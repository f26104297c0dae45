#include "DeckWriter.h"

#include <cstdio>

#include "CharacterSet.h"
#include "ElementTypeTable.h"
#include "ValueForm.h"

namespace deck {

namespace {
const size_t kOneLineBelow = 100;
const size_t kLineWidth = 132;

// A title or comment line within the 132 columns a line holds for every
// reader of the deck: when the closing delimiter alone would pass them, it
// is left out (each reader ends the text with the line). A text of 132
// characters passes them whatever is done.
std::string WithinLine(std::string line) {
  if (line.size() == kLineWidth + 1) line.pop_back();
  return line;
}

std::string IndicatorLine(int32_t count) {
  char text[24];
  if (count < 10) std::snprintf(text, sizeof text, "%2d", static_cast<int>(count));
  else std::snprintf(text, sizeof text, " %d", static_cast<int>(count));
  return text;
}
}  // namespace

size_t WrittenFieldCount(const Card& card) {
  int32_t code = card.TypeCode();
  size_t count = card.FieldCount();
  if ((code == 6 || code == 16) && count >= 4 && card.values[3] == 0.0f) {
    // Not where a field behind it holds a value: the engine reads that too.
    bool later = false;
    for (size_t f = 5; f <= count; ++f) later = later || card.Field(f) != 0.0f;
    if (!later) return 3;
  }
  if (code == 13 && count >= 2 && card.values[1] == 0.0f) return 1;
  return count;
}

std::vector<std::string> WriteElementLine(const Card& card, size_t fieldCount) {
  int32_t code = card.TypeCode();
  std::string vary;
  if (code == 53) {
    vary = VaryCodeText(card.Vary(1));
  } else {
    int n = ElementTypeTable::WrittenVaryCount(code);
    for (int p = 2; p <= n + 1; ++p) vary += VaryCodeText(card.Vary(p));
  }
  std::vector<std::string> words;
  words.push_back(FormatInteger(static_cast<int32_t>(card.Field(1))) + "." +
                  TrimVaryDigits(vary));
  words.back().pop_back();  // the vary text's blank separates the words
  for (size_t f = 2; f <= fieldCount; ++f) {
    if (code == 15 && f == 3 && card.hasUnitName) {
      words.push_back(Delimited(TrimRight(card.unitName)));
    } else {
      words.push_back(FormatReal(card.Field(f)));
    }
  }
  size_t valueWords = words.size();
  std::string label = FormatLabel(card.label);
  if (!label.empty() && code == 15 && fieldCount == 2 && !card.hasUnitName) {
    // Behind the class a delimited text is read as the unit name: the label
    // of a units card without one goes before the class instead.
    words.insert(words.begin() + 1, label);
  } else if (!label.empty()) {
    words.push_back(label);
  }
  words.push_back(";");

  std::string line = words[0];
  for (size_t i = 1; i < words.size(); ++i) line += " " + words[i];
  if (line.size() < kOneLineBelow) return {line};

  std::vector<std::string> lines;
  if (fieldCount == 30 && valueWords == 30) {
    // The triangle of the matrix card: 9, 6, 5, 4, 3, 2 words, then the rest.
    const size_t pieces[] = {9, 6, 5, 4, 3, 2};
    size_t w = 0;
    for (size_t count : pieces) {
      std::string piece;
      for (size_t k = 0; k < count; ++k, ++w) piece += (w ? " " : "") + words[w];
      lines.push_back(piece);
    }
    std::string rest;
    for (; w < words.size(); ++w) rest += " " + words[w];
    lines.push_back(rest);
    return lines;
  }
  if (line.size() <= kLineWidth) return {line};
  std::string current = words[0];
  for (size_t i = 1; i < words.size(); ++i) {
    if (current.size() + 1 + words[i].size() > kLineWidth) {
      lines.push_back(current);
      current.clear();
    }
    current += " " + words[i];
  }
  lines.push_back(current);
  return lines;
}

std::string CommentLine(const std::string& text) {
  if (text.find(')') != std::string::npos) return WithinLine("<" + text + ">");
  return WithinLine("(" + text + ")");
}

std::vector<std::string> WriteDeckLines(const Deck& deck) {
  std::vector<std::string> lines;
  lines.push_back(WithinLine(Delimited(TrimRight(deck.title))));
  lines.push_back(IndicatorLine(deck.rayCount));
  for (const auto& text : deck.leadingComments) lines.push_back(CommentLine(text));
  for (const auto& element : deck.elements) {
    for (auto& line : WriteElementLine(element.card, WrittenFieldCount(element.card))) {
      lines.push_back(line);
    }
    for (const auto& text : element.comments) lines.push_back(CommentLine(text));
  }
  if (deck.flushed) {
    for (const auto& line : deck.flushedTail) lines.push_back(line);
    return lines;
  }
  lines.push_back("SENTINEL");
  for (const auto& line : deck.trailingLines) {
    std::string text = TrimRight(line);
    lines.push_back(text.empty() ? " " : text);
  }
  return lines;
}

}  // namespace deck
