/*
 * Column helpers for fixed-width deck lines, numbered from 1, that the sequence editor uses. They
 * look for text or a title delimiter within the first ten columns, and they trim or pad lines to a
 * width.
 */
#include "DeckLine.h"

#include <cstring>

namespace seqed {

char ColumnOf(const std::string& line, int column) {
  // Column 0, a negative column or one past the end reads as a blank, so callers may probe any
  // column. For example, ColumnOf("ab", 3) is ' '.
  if (column < 1 || static_cast<size_t>(column) > line.size()) return ' ';
  return line[column - 1];
}

bool HoldsStartingIn(const std::string& line, const std::string& text, int first, int last) {
  for (int c = first; c <= last; ++c) {
    size_t at = static_cast<size_t>(c - 1);
    // The whole of `text` must fit in the line, so a match that would run past the end counts as
    // no match.
    if (at + text.size() <= line.size() && line.compare(at, text.size(), text) == 0) return true;
  }
  return false;
}

// strchr would match the string's own terminating '\0', so that character is excluded first.
bool IsTitleDelimiter(char c) { return c != '\0' && std::strchr("/'#$=\"", c) != nullptr; }

bool HoldsTitleDelimiter(const std::string& line) {
  for (int c = 1; c <= 10; ++c)
    if (IsTitleDelimiter(ColumnOf(line, c))) return true;
  return false;
}

// Only the first non-blank character counts. "  /T/" gives 3, and "  A/" gives 0.
int TitleColumn(const std::string& line) {
  for (int c = 1; c <= 10; ++c) {
    char ch = ColumnOf(line, c);
    if (ch == ' ') continue;
    return IsTitleDelimiter(ch) ? c : 0;
  }
  return 0;
}

std::string TrimRight(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string FitTo(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string PadTo(const std::string& text, size_t width) {
  std::string out = text;
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

}  // namespace seqed
